// Software checks that reproduce the x87 exceptions the tool treats as faults.
#include "model/VirguleFlottante.h"

#include <cmath>

namespace q7 {

namespace {
const char* Message(Faute f) {
    switch (f) {
    case Faute::DivisionParZero: return "Division par zéro en virgule flottante";
    case Faute::OperationIncorrecte: return "Opération en virgule flottante incorrecte";
    case Faute::Debordement: return "Débordement en virgule flottante";
    }
    return "";
}

Etendu Verifie(Etendu resultat, Etendu a, Etendu b) {
    if (std::isnan(resultat)) throw ErreurVirgule(Faute::OperationIncorrecte);
    if (std::isinf(resultat) && std::isfinite(a) && std::isfinite(b))
        throw ErreurVirgule(Faute::Debordement);
    return resultat;
}
} // namespace

ErreurVirgule::ErreurVirgule(Faute f) : std::runtime_error(Message(f)), faute_(f) {}

Etendu Divise(Etendu a, Etendu b) {
    if (b == 0) {
        if (a == 0 || std::isnan(a)) throw ErreurVirgule(Faute::OperationIncorrecte);
        if (std::isfinite(a)) throw ErreurVirgule(Faute::DivisionParZero);
    }
    return Verifie(a / b, a, b);
}
Etendu Multiplie(Etendu a, Etendu b) { return Verifie(a * b, a, b); }
Etendu Ajoute(Etendu a, Etendu b) { return Verifie(a + b, a, b); }
Etendu Soustrait(Etendu a, Etendu b) { return Verifie(a - b, a, b); }

float VersFloat(Etendu x) {
    const float f = static_cast<float>(x);
    if (std::isinf(f) && std::isfinite(x)) throw ErreurVirgule(Faute::Debordement);
    return f;
}

double VersDouble(Etendu x) {
    const double d = static_cast<double>(x);
    if (std::isinf(d) && std::isfinite(x)) throw ErreurVirgule(Faute::Debordement);
    return d;
}

std::int64_t Tronque64(Etendu x) {
    const Etendu t = std::trunc(x);
    constexpr Etendu Borne = 9223372036854775808.0L; // 2^63
    if (std::isnan(t) || t >= Borne || t < -Borne) throw ErreurVirgule(Faute::OperationIncorrecte);
    return static_cast<std::int64_t>(t);
}

} // namespace q7
