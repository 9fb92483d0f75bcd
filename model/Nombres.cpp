// Locale-free scanning of the "%d" and "%f" kinds.
#include "model/Nombres.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace q7 {

namespace {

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

} // namespace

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
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(signe));
}

std::optional<float> LitReel(std::string_view texte) {
    const std::string_view s = texte.substr(0, LongueurLue);
    std::size_t i = SauteBlancs(s);
    bool negatif = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negatif = s[i++] == '-';
    const std::size_t debut = i;
    std::size_t chiffres = 0;
    while (i < s.size() && EstChiffre(s[i]))
        ++i, ++chiffres;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && EstChiffre(s[i]))
            ++i, ++chiffres;
    }
    if (chiffres == 0) return std::nullopt;
    bool exposantNegatif = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool neg = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) neg = s[j++] == '-';
        if (j < s.size() && EstChiffre(s[j])) {
            while (j < s.size() && EstChiffre(s[j]))
                ++j;
            i = j;
            exposantNegatif = neg;
        }
    }
    float valeur = 0.0f;
    const auto r = std::from_chars(s.data() + debut, s.data() + i, valeur);
    if (r.ec == std::errc::result_out_of_range) {
        // 19 characters cannot leave the float range without an exponent, so its sign
        // tells overflow from underflow.
        valeur = exposantNegatif ? 0.0f : std::numeric_limits<float>::infinity();
    }
    return negatif ? -valeur : valeur;
}

std::optional<double> LitNombre(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    std::size_t chiffres = 0;
    while (i < t.size() && EstChiffre(t[i]))
        ++i, ++chiffres;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && EstChiffre(t[i]); ++i)
            ++chiffres;
    if (chiffres == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j == t.size() || !EstChiffre(t[j])) return std::nullopt;
        while (j < t.size() && EstChiffre(t[j]))
            ++j;
        i = j;
    }
    if (i != t.size()) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

} // namespace q7
