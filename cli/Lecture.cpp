// Loading a project or an image; the block's fields with their texts.
#include "cli/Lecture.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <sys/stat.h>

#include "cli/Champs.h"
#include "files/Remplacement.h"
#include "files/Systeme.h"
#include "model/Conversions.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

// What ChangeExtension leaves once the extension is emptied gives the position where the suffix
// starts: for "a.HEX" it leaves "a", so the suffix is ".HEX" and matches. A path with no extension
// gives an empty suffix and counts as a project.
bool EstImage(const std::string& chemin) {
    const std::string extension = chemin.substr(ChangeExtension(chemin, "").size());
    return strcasecmp(extension.c_str(), ".hex") == 0;
}

namespace {

// Works on a local Source and assigns it only at the end, so a failed read leaves the caller's
// source as it was. The Paire comes from LitSousVerrou, so the file, its partner and the kept
// files are all read under one lock.
Resultat LitDans(const Paire& paire, const std::string& chemin, Source& source) {
    Source s;
    s.chemin = chemin;
    s.image = EstImage(chemin);
    if (s.image) {
        ImageLue image;
        if (Resultat r = LitFichierHex(paire, chemin, image); !r) return r;
        s.bloc = image.bloc;
        s.lectureImage = image;
    } else {
        ProjetLu projet;
        if (Resultat r = LitProjet(paire, chemin, projet); !r) return r;
        s.bloc = projet.bloc;
        s.projet = projet;
    }
    // Needs s.image and s.bloc, so it must follow the read of the main file.
    s.partenaire = LitPartenaire(paire, chemin, s.image, s.bloc);
    s.conserves = Conserves(paire, chemin);
    source = s;
    return Resultat::Succes();
}

// Compares device and inode, not the text of the paths, so two spellings of one folder or a
// symbolic link to it still match. A failed stat gives false, which sends the caller to LitSource.
bool DansLeDossier(const Paire& paire, const std::string& chemin) {
    struct stat st {};
    return ::stat(SepareChemin(chemin).first.c_str(), &st) == 0 &&
           st.st_dev == paire.etatDossier().st_dev && st.st_ino == paire.etatDossier().st_ino;
}

// stat follows symbolic links, so a link to a pipe counts as one. A path that can't be examined is
// not a tube and takes the ordinary route.
bool EstTube(const std::string& chemin) {
    struct stat st {};
    return ::stat(chemin.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A pipe, such as a shell's <(...): read whole, once, with no pair or lock beside it. An
// image by its name or by its first byte, as pipes have no extension.
Resultat LitTube(const std::string& chemin, Source& source) {
    // Opened without waiting for a writer; one that never came gives an empty read at once.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Resultat::Echec(
            Precise(chemin, systeme::Raison(Traduit("ouverture impossible"), errno)));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The kind is not known until the first byte is in, so the larger of the two limits applies.
    // Reading up to one byte more lets an input that is too long be told from one that just fits.
    constexpr std::size_t Maximum = std::max<std::size_t>(TailleImageMax, TailleProjetDe);
    std::vector<std::uint8_t> octets;
    // The result is kept, not returned at once, so that the descriptor is closed on failure too.
    const Resultat lu = LitJusquAuBout(fd, Maximum + 1, octets);
    ::close(fd);
    if (!lu) return Resultat::Echec(Precise(chemin, lu.raison));
    Source s;
    s.chemin = chemin;
    // The emptiness test must come before front(), which is undefined on an empty vector. An empty
    // pipe without a .hex name therefore goes to DecodeProjet.
    s.image = EstImage(chemin) || (!octets.empty() && octets.front() == ':');
    if (s.image) {
        // The read limit covers both kinds, so an image still needs a check against its own
        // maximum.
        if (octets.size() > TailleImageMax)
            return Resultat::Echec(Precise(chemin, Traduit("trop grand pour une image du bloc")));
        ImageLue image;
        // Here a value means an error, the reverse of Resultat. Its line number goes into the
        // message, as in "path:12: reason".
        if (const auto e = LitImageHex(std::string(octets.begin(), octets.end()), image))
            return Resultat::Echec(Imprime("%s:%d: ", chemin.c_str(), e->ligne) + e->raison);
        s.bloc = image.bloc;
        s.lectureImage = image;
    } else {
        ProjetLu projet;
        if (Resultat r = DecodeProjet(octets, projet); !r)
            return Resultat::Echec(Precise(chemin, r.raison));
        s.bloc = projet.bloc;
        s.projet = projet;
    }
    // Only the partner's name is filled in; nothing is looked up on disk, and conserves stays
    // empty.
    s.partenaire.fichier = ChangeExtension(chemin, s.image ? ".tm2" : ".hex");
    source = s;
    return Resultat::Succes();
}

} // namespace

// The pipe test comes first because a pipe's bytes can be read only once and it has no pair to
// lock.
Resultat LitSource(const std::string& chemin, Source& source, const Attente& attente) {
    if (EstTube(chemin)) return LitTube(chemin, source);
    return LitSousVerrou(
        chemin, [&](const Paire& paire) { return LitDans(paire, chemin, source); }, attente);
}

// The first source is filled before the second is read, so sourceA may hold a new value even when
// the call fails on b.
Resultat LitSources(const std::string& a, Source& sourceA, const std::string& b, Source& sourceB,
                    const Attente& attente) {
    if (EstTube(a)) {
        if (Resultat r = LitTube(a, sourceA); !r) return r;
        return LitSource(b, sourceB, attente);
    }
    return LitSousVerrou(
        a,
        [&](const Paire& paire) {
            if (Resultat r = LitDans(paire, a, sourceA); !r) return r;
            // The same folder's lock is not taken twice: without locks, its file is exclusive.
            if (DansLeDossier(paire, b)) return LitDans(paire, b, sourceB);
            // Runs inside a's callback, so b is read while a's lock is still held.
            return LitSource(b, sourceB, attente);
        },
        attente);
}

namespace {

// The high bit selects half steps and the low seven bits hold the count: 0x85 shows as 5 half
// steps, 0x05 as 5 IT.
std::string Vitesse(std::uint8_t octet) {
    const int compte = octet & 0x7F;
    return Imprime((octet & 0x80) ? TraduitPluriel("%3d demi-pas IT", "%3d demi-pas IT", compte)
                                  : TraduitPluriel("%3d IT", "%3d IT", compte),
                   compte);
}
// Takes std::uint32_t, as Hertz does, because ChampsReglages hands both to its entier lambda as
// function pointers.
std::string Micropas(std::uint32_t n) {
    return Imprime(TraduitPluriel("%u µpas", "%u µpas", n), n);
}
std::string Hertz(std::uint32_t n) { return Imprime("%u Hz", n); }
std::string Marque(std::uint16_t v, std::uint16_t attendue) {
    return Imprime("0x%04X (%s)", v,
                   v == attendue ? "ok" : Imprime(Traduit("attendu 0x%04X"), attendue));
}

} // namespace

std::vector<Champ> ChampsBloc(const BlocParametres& b) {
    std::vector<Champ> c;
    auto ajoute = [&c](std::string nom, std::uint32_t valeur, std::string texte) {
        c.push_back({std::move(nom), valeur, false, std::move(texte)});
    };
    ajoute("MarqueDebut", b.MarqueDebut(),
           Marque(b.MarqueDebut(), BlocParametres::MarqueDebutAttendue));
    ajoute("PeriodeTimer", b.PeriodeTimer(), Imprime("%u ns", b.PeriodeTimer()));
    // Entry 0 of each table is not a speed: the controller's own, set at activation.
    for (int i = 0; i < 8; ++i)
        ajoute(Imprime("VitessesDe[%d]", i), b.VitessesDe(i),
               i == 0 ? Imprime("%3d", b.VitessesDe(0))
               : i == IndiceAcceleration
                   ? Imprime(Traduit("%3d s (durée accélération/décélération)"), b.VitessesDe(3))
                   : Vitesse(b.VitessesDe(i)));
    // This table has no acceleration entry, so entries 1 to 7 are all decoded as speeds, index 3
    // included.
    for (int i = 0; i < 8; ++i)
        ajoute(Imprime("VitessesAD[%d]", i), b.VitessesAD(i),
               i == 0 ? Imprime("%3d", b.VitessesAD(0)) : Vitesse(b.VitessesAD(i)));
    // The whole value is the count here, with no half step bit, so 0x85 shows as 133 IT.
    for (int i = 0; i < 8; ++i)
        ajoute(Imprime("VitessesFoc[%d]", i), b.VitessesFoc(i),
               i == 0 ? Imprime("%3d", b.VitessesFoc(0))
                      : Imprime(TraduitPluriel("%3d IT", "%3d IT", b.VitessesFoc(i)),
                                b.VitessesFoc(i)));
    auto micropas = [](int n) { return Imprime(TraduitPluriel("%d µpas", "%d µpas", n), n); };
    ajoute("JeuAD", b.JeuAD(), micropas(b.JeuAD()));
    ajoute("JeuDe", b.JeuDe(), micropas(b.JeuDe()));
    // Read back in ms as its box shows it, with the block's own period.
    std::string ms = TexteMaintienFoc(b.MaintienFoc(), b.PeriodeTimer());
    // Leading blanks would show inside the parentheses. If the text were all blanks, npos would
    // make erase empty it.
    ms.erase(0, ms.find_first_not_of(' '));
    ajoute("MaintienFoc", b.MaintienFoc(),
           Imprime(TraduitPluriel("%d IT (%s ms)", "%d IT (%s ms)", b.MaintienFoc()),
                   b.MaintienFoc(), ms));
    ajoute("PasParTranche", b.PasParTranche(), micropas(b.PasParTranche()));
    ajoute("TranchesPec", b.TranchesPec(),
           Imprime(Traduit("%d (nombre de tranches - 1)"), b.TranchesPec()));
    for (int i = 0; i < 9; ++i)
        ajoute(Imprime("Pwm[%d]", i), b.Pwm(i), Imprime("%d", b.Pwm(i)));
    ajoute("MarqueFin", b.MarqueFin(), Marque(b.MarqueFin(), BlocParametres::MarqueFinAttendue));
    return c;
}

std::vector<Champ> ChampsReglages(const ProjetLu& projet) {
    auto entier = [](const char* nom, std::optional<std::uint32_t> v,
                     std::string (*texte)(std::uint32_t)) {
        return v ? Champ{nom, *v, false, texte(*v)}
                 : Champ{nom, std::nullopt, false, Traduit("absent du fichier")};
    };
    // brut keeps the float's exact bits because "%f" rounds to six decimals: 0.1f and the next
    // float above it both print 0.100000 but differ in brut.
    auto reel = [](const char* nom, std::optional<float> d) {
        return d ? Champ{nom, BitsDeFloat(*d), true, Imprime("%f s", static_cast<double>(*d))}
                 : Champ{nom, std::nullopt, true, Traduit("absent du fichier")};
    };
    std::vector<Champ> c = {entier("FrequenceQuartz", projet.FrequenceQuartz, Hertz),
                            entier("PasParTour", projet.PasParTour, Micropas),
                            reel("DureeTour", projet.DureeTour)};
    // Dec's gearing is its own, or RA's, which it then follows.
    std::optional<std::uint32_t> pasDe = projet.PasParTour;
    std::optional<float> dureeDe = projet.DureeTour;
    if (projet.De) {
        pasDe = projet.De->PasParTour;
        dureeDe = projet.De->DureeTour;
    }
    c.push_back(entier("PasParTourDe", pasDe, Micropas));
    c.push_back(reel("DureeTourDe", dureeDe));
    // Marks the last two entries, which must be the Dec pair just pushed; a field added after them
    // would shift the mark. Absent values keep their text unchanged.
    if (!projet.De)
        for (std::size_t k = c.size() - 2; k < c.size(); ++k)
            if (c[k].brut) c[k].texte += Traduit(" (De réglée comme AD)");
    return c;
}

} // namespace q7
