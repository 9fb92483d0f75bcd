// Reading and writing numbers the way the controls' texts are read and written: C scanning
// and printing semantics, independent of the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/printf.h>

namespace q7 {

// A control's text is read from its first 19 characters only.
inline constexpr std::size_t LongueurLue = 19;

// "%d" / "%ld": leading blanks, optional sign, decimal digits up to the first other
// character. No digit gives no number. A value beyond the signed 64-bit range saturates
// there (as strtoll does), then the low 32 bits are kept, so "4294967295" and "-1" both
// give the bit pattern 0xFFFFFFFF.
std::optional<std::int32_t> LitEntier(std::string_view texte);

// "%f" into a 32-bit float: leading blanks, optional sign, digits with an optional point,
// an optional exponent (an "e" not followed by digits ends the number before it). Decimal
// only: "inf", "nan" and hexadecimal forms give no number or stop at the letter. The value
// is the float nearest to the decimal text; beyond the float range it is +-infinity, below
// it +-0.
std::optional<float> LitReel(std::string_view texte);

// A whole text that is one decimal number, as a person types a value for the tool to work
// from: an optional minus, digits with at most one point, an optional exponent (0.5, 3,
// 2.5e-3); the point whatever the locale. None for anything else, and beyond the double range.
std::optional<double> LitNombre(std::string_view texte);

// C printf formatting with the point as decimal separator whatever the locale.
template <class... A> std::string Imprime(std::string_view format, const A&... args) {
    return fmt::sprintf(format, args...);
}

inline std::uint8_t Bas8(std::int32_t v) { return static_cast<std::uint8_t>(v); }
inline std::uint16_t Bas16(std::int32_t v) { return static_cast<std::uint16_t>(v); }

} // namespace q7
