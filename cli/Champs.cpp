// The field table and strict value reading.
#include "cli/Champs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "model/BlocParametres.h"
#include "model/Formulaire.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// Builds the field table in show's order. The same four bytes can appear twice under different
// names: DureeTour reads them as a decimal number and DureeTourBits as an unsigned one, and the
// same goes for Dec's pair. Code that looks for clashes must therefore compare positions, not
// names.
std::vector<Emplacement> Table() {
    using B = BlocParametres;
    std::vector<Emplacement> t;
    auto ajoute = [&t](std::string nom, std::size_t position, std::size_t taille, Sorte sorte,
                       bool reglage = false) {
        t.push_back({std::move(nom), position, taille, sorte, reglage});
    };
    ajoute("MarqueDebut", B::OffMarqueDebut, 2, Sorte::Entier);
    ajoute("PeriodeTimer", B::OffPeriodeTimer, 4, Sorte::Entier);
    // Entry 0 of each table is the controller's own; VitessesDe[3] is the acceleration time.
    for (int i = 0; i < 8; ++i)
        ajoute(Imprime("VitessesDe[%d]", i), B::OffVitessesDe + i, 1,
               EstVitesseAxe(Axe::De, i) ? Sorte::Vitesse : Sorte::Entier);
    for (int i = 0; i < 8; ++i)
        ajoute(Imprime("VitessesAD[%d]", i), B::OffVitessesAD + i, 1,
               EstVitesseAxe(Axe::AD, i) ? Sorte::Vitesse : Sorte::Entier);
    for (int i = 0; i < 8; ++i)
        ajoute(Imprime("VitessesFoc[%d]", i), B::OffVitessesFoc + i, 1, Sorte::Entier);
    ajoute("JeuAD", B::OffJeuAD, 2, Sorte::Entier);
    ajoute("JeuDe", B::OffJeuDe, 2, Sorte::Entier);
    ajoute("MaintienFoc", B::OffMaintienFoc, 1, Sorte::Entier);
    ajoute("PasParTranche", B::OffPasParTranche, 2, Sorte::Entier);
    ajoute("TranchesPec", B::OffTranchesPec, 1, Sorte::Entier);
    for (int i = 0; i < 9; ++i)
        ajoute(Imprime("Pwm[%d]", i), B::OffPwm + i, 1, Sorte::Entier);
    ajoute("MarqueFin", B::OffMarqueFin, 2, Sorte::Entier);
    ajoute("FrequenceQuartz", OffFrequenceQuartz, 4, Sorte::Entier, true);
    ajoute("PasParTour", OffPasParTour, 4, Sorte::Entier, true);
    ajoute("DureeTour", OffDureeTour, 4, Sorte::Reel, true);
    ajoute("DureeTourBits", OffDureeTour, 4, Sorte::Bits, true);
    ajoute("PasParTourDe", PositionPasParTourDe, 4, Sorte::Entier, true);
    ajoute("DureeTourDe", PositionDureeTourDe, 4, Sorte::Reel, true);
    ajoute("DureeTourDeBits", PositionDureeTourDe, 4, Sorte::Bits, true);
    return t;
}

std::uint32_t Maximum(const Emplacement& e) {
    // Four-byte fields are handled apart because shifting a 32-bit 1 by 32 is undefined in C++.
    // One byte gives (1 << 8) - 1 = 255, two bytes give 65535.
    return e.taille == 4 ? 0xFFFFFFFFu : (1u << (8 * e.taille)) - 1;
}

// Decimal digits, or "0x" and hexadecimal ones, nothing else.
std::optional<std::uint64_t> LitNaturel(std::string_view t) {
    int base = 10;
    // The length test leaves a bare "0x" in base 10, where the x stops the reading and the text is
    // refused.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    // Twenty digits is the length of the largest 64-bit number. A longer text is refused even when
    // it is padded with zeros.
    if (t.empty() || t.size() > 20) return std::nullopt;
    std::uint64_t v = 0;
    const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    // from_chars stops at the first character it cannot use, so the end pointer must be the text's
    // end: "12a" and "1 2" are refused. A sign is refused too, since the target type is unsigned.
    if (erreur != std::errc() || fin != t.data() + t.size()) return std::nullopt;
    return v;
}

} // namespace

std::span<const Emplacement> Emplacements() {
    // Built on the first call and kept until exit, so the pointers that TrouveEmplacement returns
    // into it stay valid for a whole command.
    static const std::vector<Emplacement> table = Table();
    return table;
}

const Emplacement* TrouveEmplacement(std::string_view nom) {
    for (const auto& e : Emplacements())
        if (e.nom == nom) return &e;
    return nullptr;
}

OctetsProjet VersOctets(const BlocParametres& bloc, const ReglagesMecaniques& reglages) {
    OctetsProjet o{};
    const auto fichier = EncodeProjet(bloc, reglages);
    std::copy_n(fichier.begin(), TailleProjet, o.begin());
    const MecaniqueAxe de = reglages.Mecanique(Axe::De);
    EcritValeur(o, *TrouveEmplacement("PasParTourDe"), de.PasParTour);
    EcritValeur(o, *TrouveEmplacement("DureeTourDeBits"), BitsDeFloat(de.DureeTour));
    return o;
}

ProjetLu DepuisOctets(const OctetsProjet& o) {
    ProjetLu p;
    DecodeProjet(std::span(o).first(TailleProjet), p);
    // Dec's period is read through its Bits entry and turned back into a float, so the stored
    // pattern comes through with no decimal text in between.
    p.De = MecaniqueAxe{LitValeur(o, *TrouveEmplacement("PasParTourDe")),
                        FloatDeBits(LitValeur(o, *TrouveEmplacement("DureeTourDeBits")))};
    if (*p.De == p.Complete({}).Mecanique(Axe::AD)) p.De.reset();
    return p;
}

void DeCommeAD(OctetsProjet& o) {
    // One copy of 8 bytes moves both values. It relies on DureeTour lying directly after
    // PasParTour, as Dec's two values do at the destination.
    std::copy_n(o.begin() + OffPasParTour, 8, o.begin() + PositionPasParTourDe);
}

// Little-endian: the bytes 0x34, 0x12 of a two-byte field give 0x1234. There is no bounds check,
// so the entry must come from the table.
std::uint32_t LitValeur(const OctetsProjet& octets, const Emplacement& e) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < e.taille; ++k)
        v |= std::uint32_t{octets[e.position + k]} << (8 * k);
    return v;
}

// Bits above the field's size are dropped: 0x123 in a one-byte field would store 0x23. Callers
// bound the value first, as LitTexteValeur does with Maximum.
void EcritValeur(OctetsProjet& octets, const Emplacement& e, std::uint32_t valeur) {
    for (std::size_t k = 0; k < e.taille; ++k)
        octets[e.position + k] = static_cast<std::uint8_t>(valeur >> (8 * k));
}

// The value returned is what goes into the bytes: for a Reel it is the float's 32-bit pattern, not
// its number. Entier and Bits fields share the integer path below.
ValeurLue LitTexteValeur(const Emplacement& e, std::string_view texte) {
    auto refus = [](std::string raison) { return ValeurLue{std::nullopt, std::move(raison)}; };
    if (e.sorte == Sorte::Reel) {
        const FloatLu lu = LitFloat(texte);
        if (lu.valeur) return {BitsDeFloat(*lu.valeur), {}};
        if (lu.hors == HorsFloat::TropPetit)
            return refus(Traduit("trop petit pour un float 32 bits (il deviendrait 0)"));
        if (lu.hors == HorsFloat::TropGrand)
            return refus(Traduit("au-delà de la plage d'un float 32 bits"));
        return refus(Traduit("pas un nombre décimal (ni nan, inf, -inf)"));
    }
    std::string_view compte = texte;
    bool demiPas = false;
    // The "/2" is taken off for speeds alone; on another field it stays in the text and LitNaturel
    // refuses it.
    if (e.sorte == Sorte::Vitesse && compte.ends_with("/2")) {
        compte.remove_suffix(2);
        demiPas = true;
    }
    const auto v = LitNaturel(compte);
    if (!v)
        return refus(Traduit(e.sorte == Sorte::Vitesse
                                 ? N_("pas un nombre entier positif (N, ou N/2 pour le demi-pas)")
                                 : N_("pas un nombre entier positif")));
    if (demiPas) {
        if (*v > 127) return refus(Traduit("compte hors de la plage 0 à 127 (le bit 7 est le demi-pas)"));
        // "5/2" is stored as 5 | 0x80 = 133: the count in the low seven bits, the half step in bit
        // 7.
        return {static_cast<std::uint32_t>(*v | 0x80), {}};
    }
    // A count the window would store with a flag its box does not show.
    if (e.sorte == Sorte::Vitesse && *v > 127)
        return refus(
            LitVitesseAxe(Imprime("%llu", static_cast<unsigned long long>(*v)), false, 0)
                .verdict.raison +
            Traduit(" ; un compte va de 0 à 127, N/2 met le demi-pas"));
    // The comparison is made on 64 bits, before narrowing: 4294967296 is refused for a four-byte
    // field instead of wrapping to 0.
    if (*v > Maximum(e)) return refus(Imprime(Traduit("hors de la plage 0 à %u"), Maximum(e)));
    return {static_cast<std::uint32_t>(*v), {}};
}

std::optional<std::string> TexteNonFini(float f) {
    if (std::isnan(f)) return std::string("nan");
    if (std::isinf(f)) return std::string(f > 0 ? "inf" : "-inf");
    return std::nullopt;
}

} // namespace q7
