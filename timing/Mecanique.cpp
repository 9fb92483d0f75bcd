// Microstep period and its display; the worm period and microsteps per turn from the
// mechanics.
#include "timing/Mecanique.h"

#include <cmath>

#include <fmt/format.h>

#include "model/Nombres.h"
#include "model/Traduction.h"
#include "model/VirguleFlottante.h"

namespace q7 {

float CalculePeriodePas(float dureeTour, std::uint32_t pasParTour) {
    if (pasParTour == 0) return 1e8f;
    return VersFloat(Divise(DepuisFloat(dureeTour), pasParTour));
}

std::string TextePerPas(float periodePas) {
    const float ms = VersFloat(Multiplie(periodePas, 1000));
    return Imprime("%6.3f", static_cast<double>(ms));
}

} // namespace q7

namespace q7 {

namespace {

__extension__ typedef unsigned __int128 u128;

// A positive decimal as an exact fraction: digits, at most one point, at most 9 decimals.
struct Fraction {
    std::uint64_t num = 0, den = 1;
};

std::optional<Fraction> LitDecimal(const std::string& texte) {
    Fraction f;
    bool point = false, chiffre = false;
    int decimales = 0;
    for (char c : texte) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (f.num > 99'999'999'999'999ULL) return std::nullopt; // beyond every range below
        f.num = f.num * 10 + static_cast<std::uint64_t>(c - '0');
        chiffre = true;
        if (point) {
            if (++decimales > 9) return std::nullopt;
            f.den *= 10;
        }
    }
    if (!chiffre) return std::nullopt;
    return f;
}

int Bits(u128 v) {
    int n = 0;
    while (v) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The float nearest num / den (both positive), ties to even, for quotients well inside the
// normal range.
float FloatLePlusProche(std::uint64_t num, std::uint64_t den) {
    // q = num x 2^s / den, brought within [2^23, 2^24).
    int s = 24 - (Bits(num) - Bits(den));
    auto quotient = [&](u128& q, u128& r, u128& d) {
        const u128 n = s >= 0 ? u128{num} << s : u128{num};
        d = s >= 0 ? u128{den} : u128{den} << -s;
        q = n / d;
        r = n % d;
    };
    u128 q, r, d;
    quotient(q, r, d);
    while (q >= (u128{1} << 24)) {
        --s;
        quotient(q, r, d);
    }
    while (q < (u128{1} << 23)) {
        ++s;
        quotient(q, r, d);
    }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return std::ldexp(static_cast<float>(static_cast<std::uint32_t>(q)), -s);
}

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

// A whole count within 1 .. maximum.
std::optional<std::uint64_t> Entier(const std::string& texte, std::uint64_t maximum) {
    const auto f = LitDecimal(texte);
    if (!f || f->den != 1 || f->num < 1 || f->num > maximum) return std::nullopt;
    return f->num;
}

std::uint64_t Pgcd(std::uint64_t a, std::uint64_t b) {
    while (b) {
        a %= b;
        std::swap(a, b);
    }
    return a;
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
        break;
    }
    return Traduit("Durée du jour suivi (s)");
}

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
        if (!r || r->num == 0 || r->num > 10000 * r->den)
            return Refus(E::Transfert, e.transfert,
                         Traduit("un nombre de 0 (exclu) à 10000 est attendu, ou A:B"));
        transfert = *r;
    }

    const std::string texteJour = e.jour.empty() ? JourSideral : e.jour;
    const auto jour = LitDecimal(texteJour);
    if (!jour || jour->num == 0 || jour->num > 10'000'000 * jour->den)
        return Refus(E::Jour, texteJour,
                     Traduit("un nombre de secondes de 0 (exclu) à 10000000 est attendu"));

    // steps x microsteps x A / B, exactly.
    const u128 produit = u128{*pas} * *micro * transfert.num;
    if (produit % transfert.den != 0) {
        const std::uint64_t p = static_cast<std::uint64_t>(produit);
        const std::uint64_t g = Pgcd(p, transfert.den);
        const std::uint64_t bas = p / transfert.den;
        return Refus(std::nullopt, {},
                     Imprime(Traduit("Nombre de µpas par tour : %llu/%llu = %.6f n'est pas "
                                     "entier ; les entiers les plus proches sont %llu et %llu"),
                             static_cast<unsigned long long>(p / g),
                             static_cast<unsigned long long>(transfert.den / g),
                             static_cast<double>(static_cast<long double>(p) / transfert.den),
                             static_cast<unsigned long long>(bas),
                             static_cast<unsigned long long>(bas + 1)));
    }
    const u128 pasParTour = produit / transfert.den;
    if (pasParTour > 0xFFFFFFFFu)
        return Refus(std::nullopt, {},
                     Imprime(Traduit("Nombre de µpas par tour : %.0f dépasse 4294967295"),
                             static_cast<double>(pasParTour)));
    if (pasParTour == 0)
        return Refus(std::nullopt, {},
                     Traduit("Nombre de µpas par tour : 0, il en faut au moins 1"));

    MecaniqueCalculee m;
    m.ok = true;
    m.PasParTour = static_cast<std::uint32_t>(pasParTour);
    m.DureeTour = FloatLePlusProche(jour->num, jour->den * *dents);
    return m;
}

std::string TexteDureeTour(float dureeTour) {
    std::string texte = Imprime("%f", static_cast<double>(dureeTour));
    if (const auto relu = LitReel(texte); relu && *relu == dureeTour) return texte;
    return fmt::format("{}", dureeTour);
}

} // namespace q7
