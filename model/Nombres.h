// Reading and writing numbers the way the controls' texts are read and written: C scanning
// and printing semantics, independent of the process locale.
#pragma once

#include <charconv>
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

// A whole text that is one 32-bit float, for a value that may be any float: LitNombre's
// decimal, a '+' before it allowed, or nan, inf or infinity in any case with an optional
// sign (a NaN is the quiet one, its sign the text's). The float nearest the decimal; none,
// saying on which side, where that is 0 for a text that is not, or infinite.
enum class HorsFloat { Non, TropPetit, TropGrand };
struct FloatLu {
    std::optional<float> valeur;
    HorsFloat hors = HorsFloat::Non;
};
FloatLu LitFloat(std::string_view texte);

// std::from_chars for the decimal texts of floating types, in the same rules (no blank, no
// '+', no hexadecimal; "inf" and "nan" taken; the value untouched and result_out_of_range
// when the nearest one is 0 or infinite), also where the C++ library has it for integers
// only (libc++ before 17, as emscripten's).
std::from_chars_result LitFlottant(const char* debut, const char* fin, float& valeur);
std::from_chars_result LitFlottant(const char* debut, const char* fin, double& valeur);
std::from_chars_result LitFlottant(const char* debut, const char* fin, long double& valeur);
// The same by strto*_l in the C locale, for a library without it (and for the tests, which
// hold it to from_chars where both exist).
std::from_chars_result LitFlottantParStrtod(const char* debut, const char* fin, float& valeur);
std::from_chars_result LitFlottantParStrtod(const char* debut, const char* fin, double& valeur);
std::from_chars_result LitFlottantParStrtod(const char* debut, const char* fin,
                                            long double& valeur);

// C printf formatting with the point as decimal separator whatever the locale.
template <class... A> std::string Imprime(std::string_view format, const A&... args) {
    return fmt::sprintf(format, args...);
}

inline std::uint8_t Bas8(std::int32_t v) { return static_cast<std::uint8_t>(v); }
inline std::uint16_t Bas16(std::int32_t v) { return static_cast<std::uint16_t>(v); }

} // namespace q7
