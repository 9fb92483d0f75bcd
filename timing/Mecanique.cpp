// Microstep period and its display; the worm period and microsteps per turn from the
// mechanics.
#include "timing/Mecanique.h"

#include <cmath>

#include <fmt/format.h>

#include "model/Nombres.h"
#include "model/Traduction.h"
#include "timing/Naturel.h"
#include "model/VirguleFlottante.h"

namespace q7 {

float CalculePeriodePas(float dureeTour, std::uint32_t pasParTour) {
    // A count of zero is answered here and never reaches the division.
    if (pasParTour == 0) return 1e8f;
    return VersFloat(Divise(DepuisFloat(dureeTour), pasParTour));
}

std::string TextePerPas(float periodePas) {
    // The product is rounded to a float before printing, so the text shows that float's digits and
    // not those of the exact product. An overflow is thrown here, before there is any text to
    // return.
    const float ms = VersFloat(Multiplie(periodePas, 1000));
    return Imprime("%6.3f", static_cast<double>(ms));
}

} // namespace q7

namespace q7 {

namespace {

// An entry longer than this is refused: every number the ranges allow is far shorter, whatever
// its zeros, and the arithmetic below stays instant.
constexpr std::size_t LongueurMax = 10000;

// A positive decimal as an exact fraction num / 10^decimals: digits, at most one point.
struct Fraction {
    // The fraction is not reduced: "2.5" is held as 25 / 10. The denominator must stay above zero,
    // since the code below divides by it.
    Naturel num, den = 1;
};

// Signs, spaces, commas and exponents are refused. "5." reads as 5 / 1 and ".5" as 5 / 10, while a
// lone point leaves no digits and is refused by DepuisChiffres.
std::optional<Fraction> LitDecimal(const std::string& texte) {
    if (texte.size() > LongueurMax) return std::nullopt;
    const std::size_t point = texte.find('.');
    std::string chiffres = texte;
    int decimales = 0;
    if (point != std::string::npos) {
        // Just the first point is removed, so a second one, as in "1.2.3", stays and fails the
        // digit check below.
        chiffres.erase(point, 1);
        decimales = static_cast<int>(texte.size() - point - 1);
    }
    if (chiffres.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    auto num = Naturel::DepuisChiffres(chiffres);
    if (!num) return std::nullopt;
    return Fraction{std::move(*num), Puissance10(decimales)};
}

// The float nearest num / den (both positive), ties to even, subnormals and 0 included; the
// quotients here stay far below the float's largest.
float FloatLePlusProche(const Naturel& num, const Naturel& den) {
    // q = num x 2^s / den, brought within [2^23, 2^24), or where a subnormal's scale stops it.
    constexpr int EchelleMax = 149; // 2^-149: the smallest subnormal
    // The bit lengths give the ratio to within a factor of two, so the first quotient has 24 or 25
    // bits. For 1 / 3, s is 24 - (1 - 2) = 25 and the quotient is 11184810, already 24 bits long.
    int s = 24 - (num.bits() - den.bits());
    Naturel::Division d;
    auto quotient = [&] {
        // For a negative s the denominator is scaled up; shifting num right instead would lose
        // bits that the rounding needs.
        d = s >= 0 ? Divise(num << s, den) : Divise(num, den << -s);
    };
    quotient();
    while (d.quotient.bits() > 24) {
        --s;
        quotient();
    }
    while (d.quotient.bits() < 24 && s < EchelleMax) {
        ++s;
        quotient();
    }
    // The remainder belongs to the divisor actually used, which is the shifted one when s is
    // negative.
    const Naturel diviseur = s >= 0 ? den : den << -s;
    std::uint32_t q = static_cast<std::uint32_t>(d.quotient.bas64());
    // Twice the remainder against the divisor tells which side of one half the rest lies on. For 1
    // / 3 the remainder is 2, and 4 > 3 rounds 11184810 up to 11184811.
    const int demi = Compare(d.reste << 1, diviseur);
    if (demi > 0 || (demi == 0 && (q & 1))) ++q;
    // Rounding up can bring q to 2^24 at most, which a float still holds exactly.
    return std::ldexp(static_cast<float>(q), -s);
}

// "%.6f" of num / den, exactly: ties to even, as printf rounds an exact value.
std::string SixDecimales(const Naturel& num, const Naturel& den) {
    const Naturel million = 1000000;
    // The value is counted in millionths, so a round-up carries into the whole part by itself:
    // 1.9999999 becomes 2000000 millionths, then "2.000000".
    const auto d = Divise(num * million, den);
    Naturel q = d.quotient;
    const int demi = Compare(d.reste << 1, den);
    if (demi > 0 || (demi == 0 && !q.pair())) q = q + Naturel(1);
    const auto parties = Divise(q, million);
    const std::string decimales = parties.reste.decimal();
    // The remainder loses its leading zeros in decimal(), so they are put back: 1 / 16 is 62500
    // millionths and needs one zero to read "0.062500".
    return parties.quotient.decimal() + "." + std::string(6 - decimales.size(), '0') + decimales;
}

// Without an entry the reason stands alone and texte is ignored. Otherwise the message also
// carries the entry's name and the quoted text, or the word for an empty one. The flag ok keeps
// its default, false.
MecaniqueCalculee Refus(std::optional<EntreeMecanique> entree, const std::string& texte,
                        const std::string& raison) {
    MecaniqueCalculee m;
    m.entree = entree;
    if (!entree)
        m.raison = raison;
    else
        m.raison = Precise(Precise(NomEntree(*entree), texte.empty()
                                                           ? std::string(Traduit("vide"))
                                                           : Imprime(Traduit("« %s »"), texte)),
                           raison);
    return m;
}

// A whole count within 1 .. maximum ("144" and "144.0" alike).
std::optional<std::uint64_t> Entier(const std::string& texte, std::uint64_t maximum) {
    const auto f = LitDecimal(texte);
    if (!f) return std::nullopt;
    const auto d = Divise(f->num, f->den);
    // The limit is tested on the full number before bas64 cuts it to 64 bits, so a very long entry
    // cannot pass as a small one. "144.0" is 1440 / 10 and leaves no remainder; "2.5" leaves 5 and
    // is refused.
    if (!d.reste.zero() || d.quotient.zero() || d.quotient > Naturel(maximum)) return std::nullopt;
    return d.quotient.bas64();
}

} // namespace

const char* NomEntree(EntreeMecanique entree) {
    switch (entree) {
    case EntreeMecanique::Dents:
        return Traduit("Dents de la roue de vis");
    case EntreeMecanique::PasMoteur:
        return Traduit("Pas du moteur par tour");
    case EntreeMecanique::MicroPas:
        return Traduit("Micropas du driver");
    case EntreeMecanique::Transfert:
        return Traduit("Rapport moteur/vis");
    case EntreeMecanique::Jour:
        // The day leaves the switch to reach the final return, which also gives the function a
        // result for a value outside the enumeration.
        break;
    }
    return Traduit("Durée du jour suivi (s)");
}

// Entries are checked in a fixed order, and the first one at fault ends the work, so a result
// names one entry at most. The arithmetic stays in whole numbers until the turn period is rounded.
MecaniqueCalculee CalculeMecanique(const EntreesMecanique& e) {
    using E = EntreeMecanique;
    constexpr std::uint64_t MaxDents = 100000, MaxPas = 100000, MaxMicroPas = 1024,
                            MaxRoues = 100000;
    const auto dents = Entier(e.dents, MaxDents);
    if (!dents) return Refus(E::Dents, e.dents, Traduit("un nombre entier de 1 à 100000 est attendu"));
    const auto pas = Entier(e.pasMoteur, MaxPas);
    if (!pas) return Refus(E::PasMoteur, e.pasMoteur, Traduit("un nombre entier de 1 à 100000 est attendu"));
    const auto micro = Entier(e.microPas, MaxMicroPas);
    if (!micro) return Refus(E::MicroPas, e.microPas, Traduit("un nombre entier de 1 à 1024 est attendu"));

    // Motor turns per worm turn, as a fraction.
    Fraction transfert{1, 1}; // direct drive
    // A colon anywhere selects the two-count form. A missing side or a second colon makes Entier
    // fail, and both counts are at least 1, so the denominator cannot be zero.
    if (const std::size_t deux = e.transfert.find(':'); deux != std::string::npos) {
        const auto a = Entier(e.transfert.substr(0, deux), MaxRoues);
        const auto b = Entier(e.transfert.substr(deux + 1), MaxRoues);
        if (!a || !b)
            return Refus(E::Transfert, e.transfert,
                         Traduit("deux nombres de dents A:B de 1 à 100000 sont attendus (A "
                                 "côté vis)"));
        transfert = {*a, *b};
    } else if (!e.transfert.empty()) {
        const auto r = LitDecimal(e.transfert);
        // The limit is compared by multiplying out, which avoids a division: for "2.5", 25 is held
        // against 10000 x 10.
        if (!r || r->num.zero() || r->num > Naturel(10000) * r->den)
            return Refus(E::Transfert, e.transfert,
                         Traduit("un nombre de 0 (exclu) à 10000 est attendu, ou A:B"));
        transfert = *r;
    }

    // Refusals below quote this text, so an empty entry is reported with the default day actually
    // used.
    const std::string texteJour = e.jour.empty() ? JourSideral : e.jour;
    const auto jour = LitDecimal(texteJour);
    if (!jour || jour->num.zero() || jour->num > Naturel(10'000'000) * jour->den)
        return Refus(E::Jour, texteJour,
                     Traduit("un nombre de secondes de 0 (exclu) à 10000000 est attendu"));

    // steps x microsteps x A / B, exactly.
    const Naturel produit = Naturel(*pas) * Naturel(*micro) * transfert.num;
    const auto pasParTour = Divise(produit, transfert.den);
    // For 200 steps, 16 microsteps and "10:6" the product is 32000 / 6. The divisor 2 reduces it
    // to 16000/3, shown with 5333.333333 and the neighbours 5333 and 5334.
    if (!pasParTour.reste.zero()) {
        const Naturel g = Pgcd(produit, transfert.den);
        return Refus(std::nullopt, {},
                     Imprime(Traduit("Nombre de µpas par tour : %s/%s = %s n'est pas entier ; "
                                     "les entiers les plus proches sont %s et %s"),
                             Divise(produit, g).quotient.decimal(),
                             Divise(transfert.den, g).quotient.decimal(),
                             SixDecimales(produit, transfert.den), pasParTour.quotient.decimal(),
                             (pasParTour.quotient + Naturel(1)).decimal()));
    }
    // This must come before the cast to 32 bits below, which would silently drop the upper part.
    if (pasParTour.quotient > Naturel(0xFFFFFFFFu))
        return Refus(std::nullopt, {},
                     Imprime(Traduit("Nombre de µpas par tour : %s dépasse 4294967295"),
                             pasParTour.quotient.decimal()));
    if (pasParTour.quotient.zero())
        return Refus(std::nullopt, {},
                     Traduit("Nombre de µpas par tour : 0, il en faut au moins 1"));
    // The teeth multiply the denominator, so 86164.0905 over 144 becomes 861640905 / (10000 x 144)
    // and is rounded only once.
    const float dureeTour = FloatLePlusProche(jour->num, jour->den * Naturel(*dents));
    // LitDecimal accepts thousands of zeros after the point, so a day that passed the test for
    // zero can still round to 0 here.
    if (dureeTour == 0)
        return Refus(E::Jour, texteJour,
                     Traduit("trop court : la durée d'un tour de vis serait 0 s"));

    MecaniqueCalculee m;
    m.ok = true;
    m.PasParTour = static_cast<std::uint32_t>(pasParTour.quotient.bas64());
    m.DureeTour = dureeTour;
    return m;
}

std::string TexteDureeTour(float dureeTour) {
    std::string texte = Imprime("%f", static_cast<double>(dureeTour));
    // Six decimals are enough for 598.36181640625, printed as 598.361816, but 1e-7 would print as
    // 0.000000 and read back as 0, so it takes the other form.
    if (const auto relu = LitReel(texte); relu && *relu == dureeTour) return texte;
    return fmt::format("{}", dureeTour);
}

} // namespace q7
