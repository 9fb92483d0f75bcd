// Project file codec and its file operations.
#include "files/FichierProjet.h"

#include <algorithm>

#include "files/Remplacement.h"
#include "model/Traduction.h"
#include "model/VirguleFlottante.h"

namespace q7 {

namespace {

// Converts a parameter block and its mechanical settings to the project file's bytes and back.
// Writing puts the block first, the three settings at fixed offsets, then a checksummed record for
// De when its gearing differs from AD's. Reading takes what the length covers into a ProjetLu,
// which Complete then merges into the settings in use. Both directions share the offsets and the
// CRC, so a change to one side must be matched on the other.
void Ecrit32(std::uint8_t* d, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        d[k] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::uint32_t Lit32(const std::uint8_t* s) {
    return std::uint32_t{s[0]} | (std::uint32_t{s[1]} << 8) | (std::uint32_t{s[2]} << 16) |
           (std::uint32_t{s[3]} << 24);
}

// Dec's record from byte 61, when it is whole and checks out.
std::optional<MecaniqueAxe> LitEnregistrementDe(std::span<const std::uint8_t> o) {
    // The size is compared first because the tests after it, joined by ||, read at fixed offsets
    // up to byte 78 and would run past a shorter file.
    if (o.size() != TailleProjetDe ||
        !std::equal(MagiqueDe.begin(), MagiqueDe.end(), o.begin() + TailleProjet) ||
        (o[TailleProjet + 4] | (o[TailleProjet + 5] << 8)) != LongueurDe ||
        Crc32(o.subspan(TailleProjet, OffControleDe - TailleProjet)) !=
            Lit32(o.data() + OffControleDe))
        return std::nullopt;
    return MecaniqueAxe{Lit32(o.data() + OffPasParTourDe),
                        FloatDeBits(Lit32(o.data() + OffDureeTourDe))};
}

} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> octets) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t o : octets) {
        crc ^= o;
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<std::uint8_t> EncodeProjet(const BlocParametres& bloc,
                                       const ReglagesMecaniques& reglages) {
    const bool de = reglages.Mecanique(Axe::De) != reglages.Mecanique(Axe::AD);
    std::vector<std::uint8_t> o(de ? TailleProjetDe : TailleProjet);
    std::copy(bloc.octets.begin(), bloc.octets.end(), o.begin());
    Ecrit32(o.data() + OffFrequenceQuartz, reglages.FrequenceQuartz);
    Ecrit32(o.data() + OffPasParTour, reglages.PasParTour);
    Ecrit32(o.data() + OffDureeTour, BitsDeFloat(reglages.DureeTour));
    if (de) {
        const MecaniqueAxe m = reglages.Mecanique(Axe::De);
        std::copy(MagiqueDe.begin(), MagiqueDe.end(), o.begin() + TailleProjet);
        o[TailleProjet + 4] = static_cast<std::uint8_t>(LongueurDe);
        o[TailleProjet + 5] = 0;
        Ecrit32(o.data() + OffPasParTourDe, m.PasParTour);
        Ecrit32(o.data() + OffDureeTourDe, BitsDeFloat(m.DureeTour));
        // Comes last: the sum covers bytes 61 to 74, so the tag, length and both values must
        // already be in place.
        Ecrit32(o.data() + OffControleDe,
                Crc32(std::span(o).subspan(TailleProjet, OffControleDe - TailleProjet)));
    }
    return o;
}

ReglagesMecaniques ProjetLu::Complete(ReglagesMecaniques actuels) const {
    if (FrequenceQuartz) actuels.FrequenceQuartz = *FrequenceQuartz;
    if (PasParTour) actuels.PasParTour = *PasParTour;
    if (DureeTour) {
        actuels.DureeTour = *DureeTour;
        // A full file without a record means De is geared like AD; without this reset a gearing
        // left from earlier settings would survive the load.
        actuels.De.reset();
    }
    if (De) actuels.DonneDe(*De);
    return actuels;
}

std::string TexteSuiteIgnoree() {
    return Traduit("les octets qui suivent les 61 premiers ne sont pas un enregistrement de "
                   "la mécanique De : ils sont ignorés, De est réglée comme AD");
}

Resultat DecodeProjet(std::span<const std::uint8_t> octets, ProjetLu& projet) {
    if (octets.size() < BlocParametres::Taille)
        return Resultat::Echec(
            Imprime(TraduitPluriel("fichier trop court (%zu octets) : il ne contient pas un bloc "
                                   "de paramètres complet",
                                   "fichier trop court (%zu octets) : il ne contient pas un bloc "
                                   "de paramètres complet",
                                   octets.size()),
                    octets.size()));
    ProjetLu lu;
    std::copy_n(octets.begin(), BlocParametres::Taille, lu.bloc.octets.begin());
    // A setting needs its last byte in the file: 55 bytes give FrequenceQuartz (49 to 52) but no
    // PasParTour, which would need 57.
    if (octets.size() >= OffPasParTour) lu.FrequenceQuartz = Lit32(octets.data() + OffFrequenceQuartz);
    if (octets.size() >= OffDureeTour) lu.PasParTour = Lit32(octets.data() + OffPasParTour);
    if (octets.size() >= TailleProjet) lu.DureeTour = FloatDeBits(Lit32(octets.data() + OffDureeTour));
    // Exactly 61 bytes is a complete file without a record, so neither De nor suiteIgnoree is set.
    if (octets.size() > TailleProjet) {
        lu.De = LitEnregistrementDe(octets);
        lu.suiteIgnoree = !lu.De;
    }
    projet = lu;
    return Resultat::Succes();
}

Resultat LitProjet(const Paire& paire, const std::string& chemin, ProjetLu& projet) {
    std::vector<std::uint8_t> octets;
    // One byte more than a record: enough to tell a record from longer foreign bytes.
    Resultat r = LitDebut(paire.dossier(), SepareChemin(chemin).second, TailleProjetDe + 1, octets);
    if (r) r = DecodeProjet(octets, projet);
    if (!r) r.raison = Precise(chemin, r.raison);
    return r;
}

// The read may run again if a save touched the pair meanwhile, so projet can be filled even when
// the final result is a failure; use it on success only.
Resultat LitProjet(const std::string& chemin, ProjetLu& projet) {
    return LitSousVerrou(chemin,
                         [&](const Paire& paire) { return LitProjet(paire, chemin, projet); });
}

} // namespace q7
