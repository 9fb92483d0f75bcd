// Software checks that reproduce the x87 exceptions the tool treats as faults.
#include "model/VirguleFlottante.h"

#include <cmath>

namespace q7 {

namespace {
const char* Message(Faute f) {
    switch (f) {
    case Faute::DivisionParZero:
        return "Division par zéro en virgule flottante";
    case Faute::OperationIncorrecte:
        return "Opération en virgule flottante incorrecte";
    case Faute::Debordement:
        return "Débordement en virgule flottante";
    }
    return "";
}

} // namespace

ErreurVirgule::ErreurVirgule(Faute f) : std::runtime_error(Message(f)), faute_(f) {}

namespace detail {
void Leve(Faute f) { throw ErreurVirgule(f); }
} // namespace detail

} // namespace q7
