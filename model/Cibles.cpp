// Targets read from their text, and the byte that comes nearest each.
#include "model/Cibles.h"

#include <cmath>
#include <limits>

#include "model/Conversions.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// Several suffixes may stand for one unit: "deg/s" and "°/s" both read as DegS. A row added here
// needs its unit allowed in Permise before a target can use it.
struct UniteLue {
    const char* suffixe;
    Unite unite;
};
// Longest first: "arcsec/s" before "arcsec".
constexpr UniteLue Unites[] = {
    {"arcsec/s", Unite::ArcsecS}, {"deg/s", Unite::DegS}, {"\u00b0/s", Unite::DegS},
    {"\"/s", Unite::ArcsecS},     {"arcsec", Unite::Arcsec}, {"ms", Unite::Ms},
    {"Hz", Unite::Hz},            {"x", Unite::Sideral},
};

// Holds each kind of field to the units ValeurCible can compute for it; a backlash leaves the
// switch and takes arc-seconds alone. UnitesPermises words the same lists for the refusal message,
// so the two must change together.
bool Permise(GenreCible g, Unite u) {
    switch (g) {
    case GenreCible::VitesseAxe:
        return u == Unite::Sideral || u == Unite::ArcsecS || u == Unite::DegS;
    case GenreCible::VitesseFoc:
        return u == Unite::Ms || u == Unite::Hz;
    case GenreCible::Maintien:
        return u == Unite::Ms;
    case GenreCible::Jeu:
        break;
    }
    return u == Unite::Arcsec;
}

const char* UnitesPermises(GenreCible g) {
    switch (g) {
    case GenreCible::VitesseAxe:
        return "x, \"/s, arcsec/s, deg/s, \u00b0/s";
    case GenreCible::VitesseFoc:
        return "ms, Hz";
    case GenreCible::Maintien:
        return "ms";
    case GenreCible::Jeu:
        break;
    }
    return "arcsec";
}

// The field a target may name: an axis speed (rows 1 to 7, Dec's 3 aside), a focus speed, the
// pulse width, a backlash.
bool Champ(std::string_view nom, Cible& c) {
    // Takes exactly the table's name and one bracketed digit: "VitessesAD[5]" is 10 + 3
    // characters, so "VitessesAD[12]" fails on its length. The row is stored before the Dec check,
    // so a refusal can leave c partly changed; LitCible then drops it.
    auto vitesse = [&](std::string_view table, GenreCible g, Axe axe) {
        if (!nom.starts_with(table) || nom.size() != table.size() + 3 || nom[table.size()] != '[' ||
            nom.back() != ']')
            return false;
        const char chiffre = nom[table.size() + 1];
        if (chiffre < '1' || chiffre > '7') return false;
        c.n = chiffre - '0';
        if (g == GenreCible::VitesseAxe && !EstVitesseAxe(axe, c.n)) return false;
        c.genre = g;
        c.axe = axe;
        return true;
    };
    // The focus table passes RA only to fill the parameter: the axis check runs for axis speeds
    // alone, and ValeurCible reads no axis for a focus speed.
    if (vitesse("VitessesAD", GenreCible::VitesseAxe, Axe::AD) ||
        vitesse("VitessesDe", GenreCible::VitesseAxe, Axe::De) ||
        vitesse("VitessesFoc", GenreCible::VitesseFoc, Axe::AD))
        return true;
    if (nom == "MaintienFoc") {
        c.genre = GenreCible::Maintien;
        return true;
    }
    if (nom == "JeuAD" || nom == "JeuDe") {
        c.genre = GenreCible::Jeu;
        c.axe = nom == "JeuDe" ? Axe::De : Axe::AD;
        return true;
    }
    return false;
}

// The sidereal rate in arc-seconds per second.
constexpr double ArcsecSiderales = 1296000.0 / JourSideralSecondes;

bool Atteinte_(const Cible& c, double v) {
    switch (c.sens) {
    case Sens::Egal:
        return c.valeur == 0 ? v == 0 : std::fabs(v / c.valeur - 1) <= c.tolerance;
    case Sens::AuMoins:
        return v >= c.valeur;
    case Sens::AuPlus:
        break;
    }
    return v <= c.valeur;
}

} // namespace

// A quick look at the form, not a check: LitCible may still refuse what passes here. "=" alone
// does not count, so "JeuAD=100" is no target while "JeuAD=100arcsec" is.
bool EstCible(std::string_view texte) {
    if (texte.find_first_of("<>~") != std::string_view::npos) return true;
    for (const UniteLue& u : Unites)
        if (texte.ends_with(u.suffixe)) return true;
    return false;
}

// Works inwards from both ends: field and operator, then tolerance, unit and number.
// "VitessesAD[2]>=16x" gives the field "VitessesAD[2]", AuMoins, the unit x and the value 16. The
// field comes before the unit because its kind decides which units are allowed. Each refusal fills
// raison; a success leaves it untouched.
std::optional<Cible> LitCible(std::string_view texte, std::string& raison) {
    Cible c;
    c.texte = std::string(texte);
    const std::size_t op = texte.find_first_of("<>=");
    if (op == std::string_view::npos || op == 0) {
        raison = Traduit("NOM=VALEUR, NOM>=VALEUR ou NOM<=VALEUR attendu");
        return std::nullopt;
    }
    c.champ = std::string(texte.substr(0, op));
    std::string_view reste = texte.substr(op);
    if (reste.starts_with(">=")) {
        c.sens = Sens::AuMoins;
        reste.remove_prefix(2);
    } else if (reste.starts_with("<=")) {
        c.sens = Sens::AuPlus;
        reste.remove_prefix(2);
    } else if (reste.starts_with("=")) {
        reste.remove_prefix(1);
    } else {
        raison = Traduit("NOM=VALEUR, NOM>=VALEUR ou NOM<=VALEUR attendu");
        return std::nullopt;
    }
    if (!Champ(c.champ, c)) {
        raison = Imprime(Traduit("%s : pas un champ à cible (une vitesse, MaintienFoc, JeuAD, "
                                 "JeuDe)"),
                         c.champ);
        return std::nullopt;
    }
    // The tolerance is cut off before the unit is sought, since units are matched at the end of
    // the text: "16x~5%" leaves "16x" and a tolerance of 0.05.
    if (const std::size_t tilde = reste.find('~'); tilde != std::string_view::npos) {
        const std::string_view t = reste.substr(tilde + 1);
        const auto tol = t.ends_with("%") ? LitNombre(t.substr(0, t.size() - 1)) : std::nullopt;
        // Written as !(> 0) so that a NaN is refused too; 100 itself is also out.
        if (c.sens != Sens::Egal || !tol || !(*tol > 0) || *tol >= 100) {
            raison = Traduit("~N%, N de 0 (exclu) à 100, est attendu après la valeur de NOM=VALEUR");
            return std::nullopt;
        }
        c.tolerance = *tol / 100;
        c.toleranceDonnee = true;
        reste = reste.substr(0, tilde);
    }
    const UniteLue* unite = nullptr;
    for (const UniteLue& u : Unites)
        if (reste.ends_with(u.suffixe)) {
            unite = &u;
            break;
        }
    if (!unite || !Permise(c.genre, unite->unite)) {
        raison = Imprime(Traduit("une unité est attendue après le nombre : %s"),
                         UnitesPermises(c.genre));
        return std::nullopt;
    }
    c.unite = unite->unite;
    const auto v = LitNombre(reste.substr(0, reste.size() - std::string_view(unite->suffixe).size()));
    // A value no byte could come near stays out: the errors it would give have no meaning.
    const bool zeroPermis = c.genre == GenreCible::Jeu || c.genre == GenreCible::Maintien;
    // Zero is refused for speeds but allowed for a backlash or the pulse width, whose count may be
    // 0. Subnormal values are refused for every kind.
    if (!v || !std::isfinite(*v) || *v < 0 || (*v == 0 && !zeroPermis) ||
        (*v != 0 && *v < std::numeric_limits<double>::min())) {
        raison = Imprime(Traduit("un nombre %s est attendu avant l'unité (le point sépare les "
                                 "décimales)"),
                         zeroPermis ? Traduit("de 0 ou plus") : Traduit("plus grand que 0"));
        return std::nullopt;
    }
    c.valeur = *v;
    return c;
}

// The value a count gives, in the target's own unit, so that it compares directly with c.valeur;
// nothing when the count has no such value. With a period of 708279 ns, a focus count of 33 gives
// 23.37 ms, or 42.78 Hz. For a backlash, octet is a 16-bit count, not a byte.
std::optional<double> ValeurCible(const Cible& c, std::uint32_t octet, std::uint32_t periodeNs,
                                  const ResumeCiel& r) {
    const double periodeS = periodeNs * 1e-9;
    switch (c.genre) {
    case GenreCible::VitesseAxe: {
        if (!r.Micropas(c.axe)) return std::nullopt;
        const auto v = VitesseAxeCiel(static_cast<std::uint8_t>(octet), periodeS, *r.Micropas(c.axe));
        if (!v) return std::nullopt;
        return c.unite == Unite::Sideral ? v->sideral : c.unite == Unite::ArcsecS ? v->arcsecS
                                                                                 : v->degresS;
    }
    case GenreCible::VitesseFoc:
    case GenreCible::Maintien: {
        const double ms = octet * periodeS * 1e3;
        // A zero count or period has no frequency, and the test keeps it from dividing by zero.
        if (c.unite == Unite::Hz) return ms > 0 ? std::optional(1000.0 / ms) : std::nullopt;
        // A focus speed has no count 0, whereas a pulse width of 0 ms is a value.
        if (c.genre == GenreCible::VitesseFoc && octet == 0) return std::nullopt;
        return ms;
    }
    case GenreCible::Jeu:
        break;
    }
    if (!r.Micropas(c.axe)) return std::nullopt;
    return octet * *r.Micropas(c.axe);
}

// Returns the best count even when it misses the target, so callers must look at atteinte. Nothing
// comes back only when no count tried has a value, as when an axis has no microstep.
std::optional<Atteinte> AtteintCible(const Cible& c, std::uint32_t periodeNs, const ResumeCiel& r) {
    std::optional<Atteinte> meilleur;
    // Which of two bytes is better: one that meets the target before one that does not, then
    // the nearer to the value; on a tie the one tried first stays.
    auto essaie = [&](std::uint32_t octet) {
        const auto v = ValeurCible(c, octet, periodeNs, r);
        if (!v) return;
        const Atteinte a{octet, *v, Atteinte_(c, *v), c.valeur > 0 ? *v / c.valeur - 1 : *v};
        // Meeting the target outweighs nearness: for >=16, a speed of 16.5 beats 15.9, though 15.9
        // is closer.
        if (!meilleur || (a.atteinte && !meilleur->atteinte) ||
            (a.atteinte == meilleur->atteinte && std::fabs(*v - c.valeur) <
                                                     std::fabs(meilleur->valeur - c.valeur)))
            meilleur = a;
    };
    switch (c.genre) {
    // Speed is not assumed to follow the byte's order, so counts 1 to 127 are all tried, with and
    // without DemiPas: 254 tries.
    case GenreCible::VitesseAxe:
        // The whole step first: on a tie it stays.
        for (const std::uint32_t demi : {0u, std::uint32_t{DemiPas}})
            for (std::uint32_t compte = 1; compte <= 127; ++compte)
                essaie(compte | demi);
        break;
    case GenreCible::VitesseFoc:
    case GenreCible::Maintien:
        // The counter is wider than a byte: a std::uint8_t would wrap from 255 to 0 and the loop
        // would never end.
        for (std::uint32_t compte = c.genre == GenreCible::Maintien ? 0 : 1; compte <= 255; ++compte)
            essaie(compte);
        break;
    case GenreCible::Jeu: {
        // The backlash grows with its count: the counts around the wanted angle.
        if (!r.Micropas(c.axe) || !(*r.Micropas(c.axe) > 0)) return std::nullopt;
        // With a microstep of 0.3 arcsec, a target of 100 gives 333.33: count 333 gives 99.9 and
        // 334 gives 100.2. Equality keeps 333, >= takes 334.
        const double ideal = c.valeur / *r.Micropas(c.axe);
        // Clamped before the cast, because converting an out-of-range double to an integer is
        // undefined; 65535 is also the most the block's 16-bit backlash fields hold.
        for (const double n : {std::floor(ideal), std::ceil(ideal)})
            essaie(static_cast<std::uint32_t>(std::clamp(n, 0.0, 65535.0)));
        break;
    }
    }
    return meilleur;
}

// Rebuilds a full target so that LitCible applies the same rules: "VitessesAD[2]" with "16"
// becomes "VitessesAD[2]=16x". A unit is added only to a bare number. The reason for a refusal is
// dropped.
std::optional<CibleAtteinte> AtteintTexte(std::string_view champ, std::string_view texte,
                                          std::uint32_t periodeNs, const ResumeCiel& resume) {
    // Prefixes are enough to choose the default unit, as LitCible still refuses a name that is not
    // a field.
    const bool jeu = champ.rfind("Jeu", 0) == 0;
    const bool ms = champ.rfind("VitessesFoc", 0) == 0 || champ == "MaintienFoc";
    const char* unite = jeu ? "arcsec" : ms ? "ms" : "x";
    std::string raison;
    const auto c = LitCible(std::string(champ) + "=" + std::string(texte) +
                                (LitNombre(texte) ? unite : ""),
                            raison);
    if (!c) return std::nullopt;
    const auto a = AtteintCible(*c, periodeNs, resume);
    if (!a) return std::nullopt;
    return CibleAtteinte{*c, *a};
}

// Converts nothing: v must already be in c.unite, as ValeurCible returns it.
std::string TexteValeurCible(const Cible& c, double v) {
    switch (c.unite) {
    case Unite::Sideral:
        return Imprime("%.2fx", v);
    case Unite::ArcsecS:
        return Imprime("%.2f\"/s", v);
    case Unite::DegS:
        return Imprime("%.3f \u00b0/s", v);
    case Unite::Ms:
        return Imprime("%.2f ms", v);
    case Unite::Hz:
        return Imprime("%.1f Hz", v);
    case Unite::Arcsec:
        break;
    }
    return Imprime("%.1f\"", v);
}

// A half-step byte shows its count over 2, unreduced: count 4 with DemiPas reads "4/2".
std::string TexteOctetCible(const Cible& c, std::uint32_t octet) {
    if (c.genre == GenreCible::VitesseAxe && (octet & DemiPas))
        return Imprime("%u/2", octet & 0x7Fu);
    return Imprime("%u", octet);
}

// a must come from the same target c, which decides how both the count and the value are written.
std::string TexteAtteinte(const Cible& c, const Atteinte& a) {
    // Beyond a thousandfold the digits say nothing more; nothing left of a negative zero.
    const double pourcent = std::fabs(100 * a.ecart) < 0.005 ? 0.0 : 100 * a.ecart;
    // An ecart of 0.0125 reads "+1.25%"; one of 3000 is 300000 percent and reads "+3e+05%".
    const std::string ecart = std::fabs(pourcent) < 1e5 ? Imprime("%+.2f%%", pourcent)
                                                        : Imprime("%+.0e%%", pourcent);
    return Imprime(Traduit("%s : %s (écart %s)"), TexteOctetCible(c, a.octet),
                   TexteValeurCible(c, a.valeur), ecart);
}

} // namespace q7
