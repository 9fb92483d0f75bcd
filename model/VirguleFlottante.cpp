// Software checks that reproduce the x87 exceptions the tool treats as faults.
#include "model/VirguleFlottante.h"

#include <cmath>

#include "model/Traduction.h"

namespace q7 {

namespace {
const char* Message(Faute f) {
    switch (f) {
    case Faute::DivisionParZero:
        return N_("Division par zéro en virgule flottante");
    case Faute::OperationIncorrecte:
        return N_("Opération en virgule flottante incorrecte");
    case Faute::Debordement:
        return N_("Débordement en virgule flottante");
    }
    return "";
}

} // namespace

ErreurVirgule::ErreurVirgule(Faute f) : std::runtime_error(Traduit(Message(f))), faute_(f) {}

namespace detail {
void Leve(Faute f) { throw ErreurVirgule(f); }
} // namespace detail

} // namespace q7
