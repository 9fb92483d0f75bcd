// Project file codec and its file operations.
#include "files/FichierProjet.h"

#include <algorithm>
#include <vector>

#include "files/Remplacement.h"
#include "model/VirguleFlottante.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// Converts a block and its three settings to and from fixed offsets: block at 0, settings at 49,
// 53 and 57. Integers go byte by byte, lowest first, so the file does not depend on the machine's
// byte order. Decoding accepts a file cut after the block, and Complete then fills the gaps from
// the caller's settings. Reading goes through the pair's lock, writing through EcritAtomique.
void Ecrit32(std::uint8_t* d, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        d[k] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::uint32_t Lit32(const std::uint8_t* s) {
    // Each byte is widened before its shift, as a plain byte would become a signed int and the top
    // one could reach the sign bit. 00 12 7A 00 gives 0x007A1200, or 8000000.
    return std::uint32_t{s[0]} | (std::uint32_t{s[1]} << 8) | (std::uint32_t{s[2]} << 16) |
           (std::uint32_t{s[3]} << 24);
}

} // namespace

std::array<std::uint8_t, TailleProjet> EncodeProjet(const BlocParametres& bloc,
                                                    const ReglagesMecaniques& reglages) {
    std::array<std::uint8_t, TailleProjet> o{};
    std::copy(bloc.octets.begin(), bloc.octets.end(), o.begin());
    Ecrit32(o.data() + 49, reglages.FrequenceQuartz);
    Ecrit32(o.data() + 53, reglages.PasParTour);
    Ecrit32(o.data() + 57, BitsDeFloat(reglages.DureeTour));
    return o;
}

ReglagesMecaniques ProjetLu::Complete(ReglagesMecaniques actuels) const {
    // Presence is tested, not value: a 0 stored in the file does replace the current setting.
    if (FrequenceQuartz) actuels.FrequenceQuartz = *FrequenceQuartz;
    if (PasParTour) actuels.PasParTour = *PasParTour;
    if (DureeTour) actuels.DureeTour = *DureeTour;
    return actuels;
}

Resultat DecodeProjet(std::span<const std::uint8_t> octets, ProjetLu& projet) {
    if (octets.size() < BlocParametres::Taille)
        return Resultat::Echec(Imprime(Traduit("fichier trop court (%zu octets) : il ne contient pas un bloc "
                                       "de paramètres complet"),
                               octets.size()));
    // Filled aside, so projet keeps its old content on failure and no old setting survives a
    // success.
    ProjetLu lu;
    std::copy_n(octets.begin(), BlocParametres::Taille, lu.bloc.octets.begin());
    // Each limit is the end of its field. A 55-byte file yields FrequenceQuartz alone; its last
    // two bytes are ignored.
    if (octets.size() >= 53) lu.FrequenceQuartz = Lit32(octets.data() + 49);
    if (octets.size() >= 57) lu.PasParTour = Lit32(octets.data() + 53);
    if (octets.size() >= 61) lu.DureeTour = FloatDeBits(Lit32(octets.data() + 57));
    projet = lu;
    return Resultat::Succes();
}

Resultat LitProjet(const Paire& paire, const std::string& chemin, ProjetLu& projet) {
    std::vector<std::uint8_t> octets;
    // The last path component is opened from the folder the pair already holds open, not by the
    // full path again.
    Resultat r = LitDebut(paire.dossier(), SepareChemin(chemin).second, TailleProjet, octets);
    if (r) r = DecodeProjet(octets, projet);
    if (!r) r.raison = Precise(chemin, r.raison);
    return r;
}

Resultat LitProjet(const std::string& chemin, ProjetLu& projet) {
    // LitSousVerrou may run this more than once, when a save may have changed the files during the
    // read; each successful run replaces projet whole.
    return LitSousVerrou(chemin,
                         [&](const Paire& paire) { return LitProjet(paire, chemin, projet); });
}

Resultat EcritProjet(const std::string& chemin, const BlocParametres& bloc,
                     const ReglagesMecaniques& reglages) {
    const auto o = EncodeProjet(bloc, reglages);
    // Built from iterators, so zero bytes do not end the string.
    return EcritAtomique(chemin, std::string(o.begin(), o.end()));
}

} // namespace q7
