// Checked extended-precision arithmetic: the faults the controller's tool reports (division
// by zero, invalid operation, overflow) become one exception type, its message in the user's
// language.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace q7 {

using Etendu = long double; // x87 extended on x86-64 with GCC; IEEE quad in WebAssembly

enum class Faute { DivisionParZero, OperationIncorrecte, Debordement };

class ErreurVirgule : public std::runtime_error {
  public:
    explicit ErreurVirgule(Faute f);
    Faute faute() const { return faute_; }

  private:
    Faute faute_;
};

// Inline: the timer search runs these some 200 000 times per click.
namespace detail {
[[noreturn]] void Leve(Faute f);
// A NaN made from numbers (0/0, inf - inf, 0 x inf) is an invalid operation; a quiet NaN
// operand just passes through, as on the x87.
inline Etendu Verifie(Etendu resultat, Etendu a, Etendu b) {
    if (__builtin_isnan(resultat)) [[unlikely]] {
        if (!__builtin_isnan(a) && !__builtin_isnan(b)) Leve(Faute::OperationIncorrecte);
        return resultat;
    }
    if (__builtin_isinf(resultat) && __builtin_isfinite(a) && __builtin_isfinite(b)) [[unlikely]]
        Leve(Faute::Debordement);
    return resultat;
}
} // namespace detail

inline Etendu Divise(Etendu a, Etendu b) {
    if (b == 0) [[unlikely]] {
        if (a == 0) detail::Leve(Faute::OperationIncorrecte);
        if (__builtin_isfinite(a)) detail::Leve(Faute::DivisionParZero);
    }
    return detail::Verifie(a / b, a, b);
}
inline Etendu Multiplie(Etendu a, Etendu b) { return detail::Verifie(a * b, a, b); }
inline Etendu Ajoute(Etendu a, Etendu b) { return detail::Verifie(a + b, a, b); }
inline Etendu Soustrait(Etendu a, Etendu b) { return detail::Verifie(a - b, a, b); }

// A float's 32 bits and back, unchanged: a NaN keeps its payload and its sign.
// (memcpy rather than std::bit_cast, which not every C++20 library has yet.)
inline std::uint32_t BitsDeFloat(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
inline float FloatDeBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A float entering extended arithmetic. Loading a signalling NaN is an invalid operation
// (the conversion itself would quieten it, so it is looked at before).
inline Etendu DepuisFloat(float f) {
    std::uint32_t bits;
    __builtin_memcpy(&bits, &f, sizeof bits);
    if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0 &&
        (bits & 0x00400000u) == 0) [[unlikely]]
        detail::Leve(Faute::OperationIncorrecte);
    return f;
}

// Rounding to a narrower format overflows when a finite value lands beyond its range.
inline float VersFloat(Etendu x) {
    const float f = static_cast<float>(x);
    if (__builtin_isinf(f) && __builtin_isfinite(x)) [[unlikely]]
        detail::Leve(Faute::Debordement);
    return f;
}
inline double VersDouble(Etendu x) {
    const double d = static_cast<double>(x);
    if (__builtin_isinf(d) && __builtin_isfinite(x)) [[unlikely]]
        detail::Leve(Faute::Debordement);
    return d;
}

// Truncation toward zero; a value outside the signed 64-bit range (or NaN) is invalid.
inline std::int64_t Tronque64(Etendu x) {
    // The range test on x itself: truncation keeps (-2^63 - 1, 2^63) inside the range.
    constexpr Etendu Borne = 9223372036854775808.0L; // 2^63
    if (!(x < Borne && x > -Borne - 1)) [[unlikely]]
        detail::Leve(Faute::OperationIncorrecte);
    return static_cast<std::int64_t>(x);
}

} // namespace q7
