// Checked extended-precision arithmetic: the faults the controller's tool reports (division
// by zero, invalid operation, overflow) become one exception type with the French message.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace q7 {

using Etendu = long double; // x87 extended: 64-bit significand on x86-64 with GCC

enum class Faute { DivisionParZero, OperationIncorrecte, Debordement };

class ErreurVirgule : public std::runtime_error {
  public:
    explicit ErreurVirgule(Faute f);
    Faute faute() const { return faute_; }

  private:
    Faute faute_;
};

Etendu Divise(Etendu a, Etendu b);
Etendu Multiplie(Etendu a, Etendu b);
Etendu Ajoute(Etendu a, Etendu b);
Etendu Soustrait(Etendu a, Etendu b);

// Rounding to a narrower format overflows when a finite value lands beyond its range.
float VersFloat(Etendu x);
double VersDouble(Etendu x);

// Truncation toward zero; a value outside the signed 64-bit range (or NaN) is invalid.
std::int64_t Tronque64(Etendu x);

} // namespace q7
