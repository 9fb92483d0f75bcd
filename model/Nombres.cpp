// Locale-free scanning of the "%d" and "%f" kinds.
#include "model/Nombres.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace q7 {

namespace {

// Turns text into numbers the same way whatever the program's locale. LitEntier and LitReel work
// on a bounded prefix: they skip blanks, take a sign, read as far as the number goes and ignore
// the rest. LitNombre and LitFloat demand that the whole text be a number, checked by EstDecimal
// before any conversion. The floating-point readers all convert through LitFlottant, which is
// std::from_chars where the library has it for floating types and otherwise Convertit, written to
// the same contract. The only state kept between calls is Convertit's C locale handle.
bool EstBlanc(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

std::size_t SauteBlancs(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && EstBlanc(s[i]))
        ++i;
    return i;
}

// Matches a prefix, not a whole word: "info" passes for "inf". `mot` must be lowercase letters,
// since setting bit 0x20 folds only the text's side.
bool Egal(const char* p, const char* fin, const char* mot) {
    for (; *mot != '\0'; ++p, ++mot)
        if (p == fin || (*p | 0x20) != *mot) return false;
    return true;
}

// from_chars by hand: the syntax measured here, the value from strto* in the C locale.
template <class T, class Conversion>
std::from_chars_result Convertit(const char* debut, const char* fin, T& valeur,
                                 Conversion conversion) {
    const char* p = debut;
    const bool negatif = p != fin && *p == '-';
    if (negatif) ++p;
    if (Egal(p, fin, "inf")) {
        // "inf" already matched, so a partial "infin" consumes 3 characters and leaves "in" to the
        // caller.
        p += Egal(p, fin, "infinity") ? 8 : 3;
        valeur = negatif ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, std::errc{}};
    }
    if (Egal(p, fin, "nan")) {
        p += 3;
        if (p != fin && *p == '(') {
            const char* q = p + 1;
            while (q != fin &&
                   (EstChiffre(*q) || *q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z')))
                ++q;
            // The parenthesised part counts only once closed: "nan(12)" is consumed whole,
            // "nan(12" stops after "nan".
            if (q != fin && *q == ')') p = q + 1;
        }
        valeur =
            negatif ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {p, std::errc{}};
    }
    std::size_t chiffres = 0;
    // Remembers a significant digit other than 0, to tell a true zero such as "0e5" from a value
    // that underflowed to zero.
    bool nonNul = false;
    for (; p != fin && EstChiffre(*p); ++p, ++chiffres)
        nonNul |= *p != '0';
    if (p != fin && *p == '.')
        for (++p; p != fin && EstChiffre(*p); ++p, ++chiffres)
            nonNul |= *p != '0';
    // A lone "-" or "." ends here, and the pointer goes back before the minus.
    if (chiffres == 0) return {debut, std::errc::invalid_argument};
    if (p != fin && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != fin && (*q == '+' || *q == '-')) ++q;
        // The exponent is taken only if it has a digit; "1e+" yields 1 with the pointer left on
        // the "e".
        if (q != fin && EstChiffre(*q)) {
            while (q != fin && EstChiffre(*q))
                ++q;
            p = q;
        }
    }
    // Created at the first call and kept for the life of the program; the static makes that
    // creation thread-safe. Without it strto* would expect the current locale's decimal separator.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // The copy supplies the terminating null that strto* needs, and ends where the scan did:
    // "0x10" is passed as "0", so strto* cannot read it as hexadecimal.
    const std::string texte(debut, p);
    const T v = conversion(texte.c_str(), nullptr, c);
    // Infinity can only mean overflow here, as a written "inf" has already returned. "1e-400" as a
    // double gives 0 with nonNul set, hence out of range too.
    if (std::isinf(v) || (v == 0 && nonNul)) return {p, std::errc::result_out_of_range};
    valeur = v;
    return {p, std::errc{}};
}

} // namespace

#if defined(__cpp_lib_to_chars)
std::from_chars_result LitFlottant(const char* debut, const char* fin, float& valeur) {
    return std::from_chars(debut, fin, valeur);
}
std::from_chars_result LitFlottant(const char* debut, const char* fin, double& valeur) {
    return std::from_chars(debut, fin, valeur);
}
std::from_chars_result LitFlottant(const char* debut, const char* fin, long double& valeur) {
    return std::from_chars(debut, fin, valeur);
}
#else
std::from_chars_result LitFlottant(const char* debut, const char* fin, float& valeur) {
    return LitFlottantParStrtod(debut, fin, valeur);
}
std::from_chars_result LitFlottant(const char* debut, const char* fin, double& valeur) {
    return LitFlottantParStrtod(debut, fin, valeur);
}
std::from_chars_result LitFlottant(const char* debut, const char* fin, long double& valeur) {
    return LitFlottantParStrtod(debut, fin, valeur);
}
#endif

// Compiled in both configurations. Each type has its own strto* function, so a float is rounded
// once from the text and not a second time from a double.
std::from_chars_result LitFlottantParStrtod(const char* debut, const char* fin, float& valeur) {
    return Convertit(debut, fin, valeur, ::strtof_l);
}
std::from_chars_result LitFlottantParStrtod(const char* debut, const char* fin, double& valeur) {
    return Convertit(debut, fin, valeur, ::strtod_l);
}
std::from_chars_result LitFlottantParStrtod(const char* debut, const char* fin,
                                            long double& valeur) {
    return Convertit(debut, fin, valeur, ::strtold_l);
}

// Gives nothing unless a digit follows the optional sign. Large values are not refused: they
// saturate at 64 bits, then keep their low 32 bits.
std::optional<std::int32_t> LitEntier(std::string_view texte) {
    const std::string_view s = texte.substr(0, LongueurLue);
    std::size_t i = SauteBlancs(s);
    bool negatif = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negatif = s[i++] == '-';
    if (i >= s.size() || !EstChiffre(s[i])) return std::nullopt;

    constexpr std::uint64_t Plafond = std::uint64_t{1} << 63;
    std::uint64_t valeur = 0;
    for (; i < s.size() && EstChiffre(s[i]); ++i) {
        valeur = valeur * 10 + static_cast<std::uint64_t>(s[i] - '0');
        if (valeur > Plafond) valeur = Plafond; // 19 digits cannot wrap a 64-bit accumulator
    }
    std::int64_t signe;
    if (negatif)
        signe = valeur >= Plafond ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(valeur);
    else
        signe = valeur >= Plafond ? std::numeric_limits<std::int64_t>::max()
                                  : static_cast<std::int64_t>(valeur);
    // Going through unsigned keeps the value modulo 2^32: "4294967297" gives 1, "2147483648" gives
    // -2147483648, and a positive number that saturated gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(signe));
}

std::optional<float> LitReel(std::string_view texte) {
    const std::string_view s = texte.substr(0, LongueurLue);
    std::size_t i = SauteBlancs(s);
    bool negatif = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negatif = s[i++] == '-';
    // The conversion starts after the sign because from_chars refuses a plus; the minus is applied
    // at the end, so "-0" keeps its negative zero.
    const std::size_t debut = i;
    std::size_t chiffres = 0;
    while (i < s.size() && EstChiffre(s[i]))
        ++i, ++chiffres;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && EstChiffre(s[i]))
            ++i, ++chiffres;
    }
    // Also turns away "inf" and "nan", which have no digits.
    if (chiffres == 0) return std::nullopt;
    bool exposantNegatif = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool neg = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) neg = s[j++] == '-';
        // An unfinished exponent is left out rather than refused, so "2e" reads as 2.
        if (j < s.size() && EstChiffre(s[j])) {
            while (j < s.size() && EstChiffre(s[j]))
                ++j;
            i = j;
            exposantNegatif = neg;
        }
    }
    float valeur = 0.0f;
    const auto r = LitFlottant(s.data() + debut, s.data() + i, valeur);
    if (r.ec == std::errc::result_out_of_range) {
        // 19 characters cannot leave the float range without an exponent, so its sign
        // tells overflow from underflow.
        valeur = exposantNegatif ? 0.0f : std::numeric_limits<float>::infinity();
    }
    return negatif ? -valeur : valeur;
}

namespace {

// LitNombre's grammar: the whole text is an optional minus, digits with at most one point,
// and an optional exponent.
bool EstDecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    std::size_t chiffres = 0;
    while (i < t.size() && EstChiffre(t[i]))
        ++i, ++chiffres;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && EstChiffre(t[i]); ++i)
            ++chiffres;
    if (chiffres == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        // Stricter than LitReel: "2e" fails the whole text. "1." and ".5" pass.
        if (j == t.size() || !EstChiffre(t[j])) return false;
        while (j < t.size() && EstChiffre(t[j]))
            ++j;
        i = j;
    }
    return i == t.size();
}

// Compares the full length, so "info" is not "inf". `mot` must be given in lowercase.
bool MemeMot(std::string_view t, std::string_view mot) {
    return t.size() == mot.size() && std::equal(t.begin(), t.end(), mot.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
           });
}

} // namespace

// Blanks, a plus, "inf" and "nan" are all refused by the grammar, and a value outside the double
// range gives nothing.
std::optional<double> LitNombre(std::string_view t) {
    if (!EstDecimal(t)) return std::nullopt;
    double v = 0;
    const auto r = LitFlottant(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

FloatLu LitFloat(std::string_view texte) {
    std::string_view t = texte;
    // Drops one plus, which neither EstDecimal nor from_chars accepts. Before a minus it stays, so
    // that "+-1" is refused instead of being read as -1.
    if (t.starts_with('+') && !t.substr(1).starts_with('-')) t.remove_prefix(1);
    const bool negatif = t.starts_with('-');
    const std::string_view mot = negatif ? t.substr(1) : t;
    if (MemeMot(mot, "nan")) // the quiet NaN, its sign the text's
        return {negatif ? -std::numeric_limits<float>::quiet_NaN()
                        : std::numeric_limits<float>::quiet_NaN()};
    if (MemeMot(mot, "inf") || MemeMot(mot, "infinity"))
        return {negatif ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity()};
    if (!EstDecimal(t)) return {};
    float f = 0;
    const auto r = LitFlottant(t.data(), t.data() + t.size(), f);
    if (r.ec == std::errc()) return {f};
    // Which side: the text in extended precision, whose range holds nearly any; past that,
    // the exponent's sign.
    long double d = 0;
    const auto lu = LitFlottant(t.data(), t.data() + t.size(), d);
    const std::size_t e = t.find_first_of("eE");
    // The magnitude decides, whatever the sign: "-1e39" is too large, "1e-60" too small. If even
    // the long double fails, as "1e-99999" does, the minus after the "e" means too small.
    const bool petit = lu.ec == std::errc() ? std::fabs(d) < 1
                                            : e != std::string_view::npos && e + 1 < t.size() &&
                                                  t[e + 1] == '-';
    return {std::nullopt, petit ? HorsFloat::TropPetit : HorsFloat::TropGrand};
}

} // namespace q7
