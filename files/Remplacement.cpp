// Set replacement: temporaries first, then renames only, with the first target's previous
// file kept (exchanged, linked or copied) until the last one is in place; all of it from the
// pair's folder, held open and locked by the caller.
#include "files/Remplacement.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "files/FichierProjet.h"
#include "files/LectureHex.h"
#include "files/Systeme.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

using namespace systeme;

constexpr int EssaisNom = 100;
constexpr std::size_t LongueurAlea = 10;
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// An unpredictable name: the pair's prefix and ten letters or digits.
std::string NomAleatoire(const std::string& prefixe) {
    unsigned char alea[LongueurAlea];
    if (!Alea(alea, sizeof alea)) {
        // Exclusive creation keeps this safe; the clock only makes a collision unlikely.
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        unsigned long long x = static_cast<unsigned long long>(t.tv_nsec) ^
                               (static_cast<unsigned long long>(::getpid()) << 32);
        for (auto& a : alea) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            a = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string nom = prefixe;
    for (unsigned char a : alea)
        nom += Alphabet[a % 62];
    return nom;
}

// In a folder that cannot be listed (0733), leftovers can only be found by their names: the
// first names tried there are these, "0000000000" to "0000000015" after the prefix.
constexpr int NomsConnus = 16;
std::string NomConnu(const std::string& prefixe, int k) { return prefixe + Imprime("%010d", k); }

bool Listable(int dossier) {
    const int fd = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno != EACCES;
    ::close(fd);
    return true;
}

// The name of a temporary, try `essai` (from 0): unpredictable, except the first tries in a
// folder that cannot be listed. Creation is exclusive either way.
std::string NomTemporaire(int dossier, const std::string& prefixe, int essai) {
    if (essai < NomsConnus && !Listable(dossier)) return NomConnu(prefixe, essai);
    return NomAleatoire(prefixe);
}

bool EstTemporaireDe(const std::string& nom, const std::string& prefixe) {
    return nom.size() == prefixe.size() + LongueurAlea &&
           nom.compare(0, prefixe.size(), prefixe) == 0 &&
           std::all_of(nom.begin() + static_cast<std::ptrdiff_t>(prefixe.size()), nom.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The mode a plain create would give: 0666 less the umask.
mode_t ModeNouveauFichier() { return 0666 & ~MasqueCreation(); }

// One file of the set, from its path to its place.
struct Cible {
    const FichierAEcrire* fichier = nullptr;
    std::string prefixe; // of its temporaries, from the name of the file that takes the bytes
    std::string dossier, nom;
    int dossierFd = -1;          // the pair's folder, or `autreDossier`
    Descripteur autreDossier;    // where a symlink led
    Descripteur anonyme;         // the new content, written and flushed, not yet named
    bool dossierLisible = false; // opened for reading: can be flushed
    struct stat dossierSt {};
    bool existe = false;
    struct stat st {};
    // Holds the file being replaced, so that freeing its blocks waits until our names are
    // gone instead of slowing the renames and removals down.
    Descripteur ancien;
    std::string temporaire; // in the folder: the new content, or after an exchange the old
    dev_t devNouveau = 0;
    ino_t inoNouveau = 0;
    std::string sauvegarde; // the previous file kept under another name
    bool echange = false;   // the previous file is under `temporaire`
    bool place = false;
    bool garderPrecedent = false; // could not be put back: never removed

    int fd() const { return dossierFd; }

    Resultat echec(const std::string& raison) const {
        return Resultat::Echec(Precise(fichier->chemin, raison));
    }
    Resultat echecSysteme(const std::string& action, int erreur) const {
        return echec(Raison(action, erreur));
    }

    // Names left in the folder by this save: the temporaries, or the previous file once
    // replaced. Removed on success and failure alike.
    void nettoie() {
        if (!temporaire.empty() && !(garderPrecedent && echange))
            Supprime(fd(), temporaire.c_str());
        if (!sauvegarde.empty() && !garderPrecedent) Supprime(fd(), sauvegarde.c_str());
        temporaire.clear();
        sauvegarde.clear();
    }
};

bool NonPrisEnCharge(int erreur) {
    return erreur == EINVAL || erreur == ENOSYS || erreur == EOPNOTSUPP;
}

// The file that really takes the bytes, its symlinks followed from the pair's folder; its
// folder must be one whose lock the pair holds.
Resultat Resout(Cible& c, const Paire& paire) {
    Destination d;
    if (Resultat r = SuitLiens(paire.dossier(), paire.cheminDossier(), paire.dossierLisible(),
                               SepareChemin(c.fichier->chemin).second, d);
        !r)
        return c.echec(r.raison);
    c.autreDossier = std::move(d.autre);
    c.dossierFd = c.autreDossier ? c.autreDossier.get() : d.dossier;
    c.dossier = d.cheminDossier;
    c.nom = d.nom;
    c.dossierLisible = d.lisible;
    c.dossierSt = d.etatDossier;
    c.prefixe = PrefixeTemporaires(c.nom);
    // A link changed since the locks were taken: its new folder is not guarded.
    if (!paire.TientEnEcriture(c.dossierSt))
        return c.echec(Traduit("un lien symbolique a changé pendant l'enregistrement : son "
                               "dossier n'est pas verrouillé"));
    return Resultat::Succes();
}

// What the user could not write directly is not replaced.
Resultat Verifie(Cible& c) {
    struct stat st {};
    if (::fstatat(c.fd(), c.nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return c.echecSysteme(Traduit("accès impossible"), errno);
        c.existe = false;
    } else {
        if (S_ISLNK(st.st_mode))
            return c.echec(Traduit("devenu un lien symbolique pendant l'enregistrement"));
        if (S_ISDIR(st.st_mode)) return c.echec(Traduit("c'est un dossier"));
        if (!S_ISREG(st.st_mode)) return c.echec(Traduit("ce n'est pas un fichier ordinaire"));
        if (::faccessat(c.fd(), c.nom.c_str(), W_OK, AT_EACCESS) != 0)
            return errno == EACCES ? c.echec(Traduit("fichier protégé en écriture"))
                                   : c.echecSysteme(Traduit("écriture interdite"), errno);
        const uid_t moi = ::geteuid();
        if ((c.dossierSt.st_mode & S_ISVTX) && moi != 0 && st.st_uid != moi &&
            c.dossierSt.st_uid != moi)
            return c.echec(Traduit("fichier d'un autre utilisateur dans un dossier partagé"));
        c.existe = true;
        c.st = st;
        c.ancien = Descripteur(::openat(c.fd(), c.nom.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    if (::faccessat(c.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return errno == EACCES
                   ? c.echec(Traduit("dossier protégé en écriture"))
                   : c.echecSysteme(Traduit("écriture interdite dans le dossier"), errno);
    return Resultat::Succes();
}

// Exclusive creation under a fresh name: nothing already there is ever opened.
Descripteur CreeNomme(const Cible& c, std::string& nom) {
    for (int essai = 0; essai < EssaisNom; ++essai) {
        nom = NomTemporaire(c.fd(), c.prefixe, essai);
        Descripteur fd(
            Ouvre(c.fd(), nom.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd || errno != EEXIST) return fd;
    }
    return Descripteur();
}

Resultat EcritTout(int fd, const char* donnees, std::size_t taille) {
    std::size_t ecrits = 0;
    while (ecrits < taille) {
        const ssize_t n = Ecrit(fd, donnees + ecrits, taille - ecrits);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return Resultat::Echec(Raison(Traduit("écriture incomplète"), n == 0 ? EIO : errno));
        ecrits += static_cast<std::size_t>(n);
    }
    return Resultat::Succes();
}

// Owner and group of the file replaced where we may set them (group alone otherwise),
// then its mode.
Resultat DonneDroits(int fd, const Cible& c, mode_t mode) {
    if (c.existe && (c.st.st_uid != ::geteuid() || c.st.st_gid != ::getegid())) {
        if (ChangeProprietaire(fd, c.st.st_uid, c.st.st_gid) != 0)
            ChangeProprietaire(fd, static_cast<uid_t>(-1), c.st.st_gid);
    }
    if (ChangeDroits(fd, mode) != 0)
        return Resultat::Echec(Raison(Traduit("droits impossibles à donner"), errno));
    return Resultat::Succes();
}

// The new content, complete and on disk, under a temporary name in the target's folder.
Resultat Prepare(Cible& c, mode_t modeNouveau) {
    const std::string& contenu = c.fichier->contenu;
    // Unnamed until complete, so a killed save leaves nothing behind.
    Descripteur fd(Ouvre(c.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    const bool anonyme = static_cast<bool>(fd);
    if (!anonyme) {
        if (!NonPrisEnCharge(errno) && errno != EISDIR)
            return c.echecSysteme(Traduit("création impossible"), errno);
        fd = CreeNomme(c, c.temporaire);
        if (!fd) {
            const int e = errno;
            c.temporaire.clear();
            return c.echecSysteme(Traduit("création impossible"), e);
        }
    }
    if (Resultat r = EcritTout(fd.get(), contenu.data(), contenu.size()); !r)
        return c.echec(r.raison);
    if (Resultat r = DonneDroits(fd.get(), c, c.existe ? (c.st.st_mode & 07777) : modeNouveau); !r)
        return c.echec(r.raison);
    if (Synchronise(fd.get()) != 0)
        return c.echecSysteme(Traduit("écriture sur disque impossible"), errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return c.echecSysteme(Traduit("fichier temporaire illisible"), errno);
    c.devNouveau = st.st_dev;
    c.inoNouveau = st.st_ino;
    if (anonyme) {
        c.anonyme = std::move(fd); // named by Nomme, once every file of the set is ready
        return Resultat::Succes();
    }
    if (fd.ferme() != 0) return c.echecSysteme(Traduit("fermeture impossible"), errno);
    return Resultat::Succes();
}

// Gives an unnamed temporary its name, as late as possible: a save killed before this
// leaves nothing behind.
Resultat Nomme(Cible& c) {
    if (!c.anonyme) return Resultat::Succes();
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", c.anonyme.get());
    int e = 0;
    for (int essai = 0; essai < EssaisNom; ++essai) {
        std::string nom = NomTemporaire(c.fd(), c.prefixe, essai);
        if (Lie(AT_FDCWD, proc, c.fd(), nom.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT &&
             Lie(c.anonyme.get(), "", c.fd(), nom.c_str(), AT_EMPTY_PATH) == 0)) {
            c.temporaire = std::move(nom);
            break;
        }
        e = errno;
        if (e != EEXIST) break;
    }
    if (c.temporaire.empty()) return c.echecSysteme(Traduit("création impossible"), e);
    if (c.anonyme.ferme() != 0) return c.echecSysteme(Traduit("fermeture impossible"), errno);
    return Resultat::Succes();
}

// Keeps the file about to be replaced under another name: a hard link, or a copy where
// the file system has none.
Resultat GardePrecedent(Cible& c) {
    for (int essai = 0; essai < EssaisNom; ++essai) {
        std::string nom = NomTemporaire(c.fd(), c.prefixe, essai);
        if (Lie(c.fd(), c.nom.c_str(), c.fd(), nom.c_str(), 0) == 0) {
            c.sauvegarde = std::move(nom);
            return Resultat::Succes();
        }
        if (errno != EEXIST) break;
    }
    Descripteur source(
        Ouvre(c.fd(), c.nom.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!source || ::fstat(source.get(), &st) != 0)
        return c.echecSysteme(Traduit("copie de sécurité impossible"), errno);
    if (!S_ISREG(st.st_mode)) return c.echec(Traduit("ce n'est pas un fichier ordinaire"));
    Descripteur copie = CreeNomme(c, c.sauvegarde);
    if (!copie) {
        const int e2 = errno;
        c.sauvegarde.clear();
        return c.echecSysteme(Traduit("copie de sécurité impossible"), e2);
    }
    char tampon[65536];
    for (;;) {
        const ssize_t n = Lit(source.get(), tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return c.echecSysteme(Traduit("copie de sécurité impossible"), errno);
        if (n == 0) break;
        if (Resultat r = EcritTout(copie.get(), tampon, static_cast<std::size_t>(n)); !r)
            return c.echec(Precise(Traduit("copie de sécurité impossible"), r.raison));
    }
    if (Resultat r = DonneDroits(copie.get(), c, st.st_mode & 07777); !r)
        return c.echec(Precise(Traduit("copie de sécurité impossible"), r.raison));
    if (copie.ferme() != 0) return c.echecSysteme(Traduit("copie de sécurité impossible"), errno);
    return Resultat::Succes();
}

// Puts the new content in place. With `garde`, what it replaces stays reachable, so that
// RemetPrecedent can undo it.
Resultat Place(Cible& c, bool garde) {
    if (garde && c.existe) {
        if (Echange(c.fd(), c.temporaire.c_str(), c.fd(), c.nom.c_str()) == 0) {
            c.echange = true;
            c.place = true;
            return Resultat::Succes();
        }
        if (!NonPrisEnCharge(errno))
            return c.echecSysteme(Traduit("remplacement impossible"), errno);
        if (Resultat r = GardePrecedent(c); !r) return r;
    }
    if (Renomme(c.fd(), c.temporaire.c_str(), c.fd(), c.nom.c_str()) != 0)
        return c.echecSysteme(Traduit("remplacement impossible"), errno);
    c.temporaire.clear();
    c.place = true;
    return Resultat::Succes();
}

// Undoes Place(c, true).
Resultat RemetPrecedent(Cible& c) {
    if (c.echange) {
        if (Echange(c.fd(), c.temporaire.c_str(), c.fd(), c.nom.c_str()) != 0)
            return Resultat::Echec(EnMots(errno));
        c.echange = false; // the new content is now the temporary
    } else if (!c.sauvegarde.empty()) {
        if (Renomme(c.fd(), c.sauvegarde.c_str(), c.fd(), c.nom.c_str()) != 0)
            return Resultat::Echec(EnMots(errno));
        c.sauvegarde.clear();
    } else {
        // There was no file: remove ours, if it is still the one under that name.
        struct stat st {};
        if (Etat(c.fd(), c.nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return Resultat::Echec(EnMots(errno));
        } else if (st.st_dev == c.devNouveau && st.st_ino == c.inoNouveau &&
                   Supprime(c.fd(), c.nom.c_str()) != 0) {
            return Resultat::Echec(EnMots(errno));
        }
    }
    c.place = false;
    return Resultat::Succes();
}

bool MemeDossier(const Cible& a, const Cible& b) {
    return a.dossierSt.st_dev == b.dossierSt.st_dev && a.dossierSt.st_ino == b.dossierSt.st_ino;
}

// What each file of the set holds after a failed undo.
std::string Contenus(const std::vector<Cible>& cibles) {
    std::string places, autres;
    for (const auto& c : cibles) {
        if (c.place)
            places += (places.empty() ? "" : ", ") + c.fichier->chemin;
        else
            autres += Imprime(Traduit(c.existe ? N_(", %s l'ancien") : N_(", %s n'existe pas")),
                              c.fichier->chemin);
    }
    return Imprime(Traduit("%s contient déjà le nouveau contenu"), places) + autres;
}

// The temporaries named with `prefixe` in a folder that can be listed.
std::vector<std::string> Temporaires(int dossier, const std::string& prefixe) {
    std::vector<std::string> noms;
    const int fd = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Not listable: the names that saves use there.
        if (errno == EACCES)
            for (int k = 0; k < NomsConnus; ++k) {
                struct stat st {};
                if (::fstatat(dossier, NomConnu(prefixe, k).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    noms.push_back(NomConnu(prefixe, k));
            }
        return noms;
    }
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return noms;
    }
    while (const dirent* e = ::readdir(d))
        if (EstTemporaireDe(e->d_name, prefixe)) noms.emplace_back(e->d_name);
    ::closedir(d);
    std::sort(noms.begin(), noms.end());
    return noms;
}

// `nom` followed by `suffixe`, within the 255 bytes a name may have: where it has no room,
// its start, cut on a character's boundary and marked with "~", takes its place, the
// extension kept.
std::string NomSuivi(const std::string& nom, const std::string& suffixe) {
    constexpr std::size_t NomMax = 255;
    if (nom.size() + suffixe.size() <= NomMax) return nom + suffixe;
    const std::string base = ChangeExtension(nom, "");
    const std::string extension = nom.substr(base.size());
    std::size_t garde = NomMax - suffixe.size() - extension.size() - 1;
    while (garde > 0 && (static_cast<unsigned char>(base[garde]) & 0xC0) == 0x80)
        --garde;
    return base.substr(0, garde) + "~" + extension + suffixe;
}

// A kept file's name: NAME.tm2.precedent beside NAME.tm2.
std::string NomPrecedent(const std::string& nom) { return NomSuivi(nom, ".precedent"); }

// Where a failed save keeps the content it could not put back: NAME.tm2.ancien, or
// NAME.tm2.ancien-2 to -9 when taken. Never an existing file, and never a name that a
// later save rotates or removes, as it does the .precedent pair.
std::optional<std::string> NomAncienLibre(int dossier, const std::string& nom) {
    for (int k = 1; k <= 9; ++k) {
        const std::string candidat =
            NomSuivi(nom, k == 1 ? std::string(".ancien") : Imprime(".ancien-%d", k));
        struct stat st {};
        if (::fstatat(dossier, candidat.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            return candidat;
    }
    return std::nullopt;
}

// Whether `nom` may take a kept file: free, or a regular file of ours (nobody else's file is
// replaced).
bool PrecedentLibre(int dossier, const std::string& nom) {
    struct stat st {};
    if (::fstatat(dossier, nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// What a leftover holds: a whole project, a whole image, or neither.
struct Reste {
    std::string nom;
    timespec changement{};
    std::optional<BlocParametres> projet, image;
};

// The stale temporaries of the pair NAME (`base`) in one folder, left by saves that were
// killed, while this save holds the folder's lock: the newest whole project and the image of
// the same block (else the newest image) are kept one more round as NAME.tm2.precedent and
// NAME.hex.precedent, replacing the previous round's; the rest goes. Only our own files are
// touched. Says what was kept, or an empty text.
std::string RangeRestes(int dossier, const std::string& cheminDossier, const std::string& base) {
    std::vector<Reste> restes;
    for (const std::string& nom : Temporaires(dossier, PrefixeTemporaires(base))) {
        struct stat st {};
        if (::fstatat(dossier, nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        Reste r{nom, st.st_ctim, {}, {}};
        std::vector<std::uint8_t> octets;
        if (LitDebut(dossier, nom, TailleImageMax, octets)) {
            ProjetLu projet;
            ImageLue image;
            if ((octets.size() == TailleProjet || octets.size() == TailleProjetDe) &&
                octets[0] != ':' && DecodeProjet(octets, projet) && !projet.suiteIgnoree)
                r.projet = projet.bloc;
            else if (!LitImageHex(std::string_view(reinterpret_cast<const char*>(octets.data()),
                                                   octets.size()),
                                  image))
                r.image = image.bloc;
        }
        restes.push_back(std::move(r));
    }
    if (restes.empty()) return {};
    auto plusRecent = [](const Reste* a, const Reste& b) {
        return a == nullptr || std::tie(a->changement.tv_sec, a->changement.tv_nsec) <
                                   std::tie(b.changement.tv_sec, b.changement.tv_nsec);
    };
    const Reste* projet = nullptr;
    for (const Reste& r : restes)
        if (r.projet && plusRecent(projet, r)) projet = &r;
    const Reste* image = nullptr;
    for (const Reste& r : restes)
        if (r.image && (!projet || r.image == projet->projet) && plusRecent(image, r)) image = &r;

    std::vector<std::string> gardes;
    std::vector<const Reste*> places;
    bool renomme[2] = {false, false};
    const std::pair<const Reste*, const char*> choix[2] = {{projet, ".tm2"}, {image, ".hex"}};
    for (int k = 0; k < 2; ++k) {
        const Reste* reste = choix[k].first;
        if (reste == nullptr) continue;
        const std::string precedent = NomPrecedent(base + choix[k].second);
        places.push_back(reste);
        renomme[k] = PrecedentLibre(dossier, precedent) &&
                     Renomme(dossier, reste->nom.c_str(), dossier, precedent.c_str()) == 0;
        // Else it stays hidden, and named.
        gardes.push_back(cheminDossier + "/" + (renomme[k] ? precedent : reste->nom));
    }
    // One round only: a kept file does not stay beside an older partner.
    for (int k = 0; k < 2; ++k) {
        const std::string precedent = NomPrecedent(base + choix[k].second);
        if (choix[k].first == nullptr && renomme[1 - k] && PrecedentLibre(dossier, precedent))
            Supprime(dossier, precedent.c_str());
    }
    for (const Reste& r : restes)
        if (std::find(places.begin(), places.end(), &r) == places.end())
            Supprime(dossier, r.nom.c_str());
    if (gardes.empty()) return {};
    std::string liste;
    for (const auto& g : gardes)
        liste += (liste.empty() ? "" : ", ") + g;
    return Imprime(
        Traduit("un enregistrement interrompu avait laissé un contenu, celui d'avant ou le "
                "sien : "
                "gardé sous %s"),
        liste);
}

} // namespace

std::string PrefixeTemporaires(const std::string& nom) {
    std::string base = ChangeExtension(nom, "");
    // Within a name's 255 bytes: a long one is cut and told apart by its hash.
    constexpr std::size_t Maximum = 255 - 6 - LongueurAlea;
    if (base.size() > Maximum) {
        std::uint32_t h = 2166136261u; // FNV-1a
        for (unsigned char o : base)
            h = (h ^ o) * 16777619u;
        base = base.substr(0, Maximum - 9) + Imprime("~%08x", h);
    }
    return ".cq7-" + base + ".";
}

Resultat RemplaceEnsemble(const Paire& paire, std::span<const FichierAEcrire> fichiers) {
    if (fichiers.empty()) return Resultat::Succes();
    std::vector<Cible> cibles(fichiers.size());
    for (std::size_t i = 0; i < fichiers.size(); ++i) {
        Cible& c = cibles[i];
        c.fichier = &fichiers[i];
        if (SepareChemin(c.fichier->chemin).first != paire.cheminDossier())
            return c.echec(Traduit("hors du dossier de la paire"));
        if (Resultat r = Resout(c, paire); !r) return r;
    }
    for (std::size_t i = 0; i < cibles.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (MemeDossier(cibles[i], cibles[j]) && cibles[i].nom == cibles[j].nom)
                return cibles[i].echec(
                    Imprime(Traduit("désigne le même fichier que %s"), cibles[j].fichier->chemin));

    // The folders to flush at the end, each once.
    std::vector<const Cible*> ordre;
    for (const auto& c : cibles)
        if (std::none_of(ordre.begin(), ordre.end(),
                         [&](const Cible* o) { return MemeDossier(*o, c); }))
            ordre.push_back(&c);

    for (auto& c : cibles)
        if (Resultat r = Verifie(c); !r) return r;
    for (std::size_t i = 0; i < cibles.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (cibles[i].existe && cibles[j].existe &&
                cibles[i].st.st_dev == cibles[j].st.st_dev &&
                cibles[i].st.st_ino == cibles[j].st.st_ino)
                return cibles[i].echec(
                    Imprime(Traduit("désigne le même fichier que %s"), cibles[j].fichier->chemin));

    struct Nettoyage {
        std::vector<Cible>& cibles;
        ~Nettoyage() {
            for (auto& c : cibles)
                c.nettoie();
        }
    } nettoyage{cibles};

    const mode_t modeNouveau = ModeNouveauFichier();
    for (auto& c : cibles)
        if (Resultat r = Prepare(c, modeNouveau); !r) return r;
    for (auto& c : cibles)
        if (Resultat r = Nomme(c); !r) return r;

    // From the first replacement to the last: renames only.
    Resultat pose;
    for (std::size_t i = 0; i < cibles.size() && pose; ++i)
        pose = Place(cibles[i], i + 1 < cibles.size());
    if (!pose) {
        std::string remise;
        for (auto& c : cibles)
            if (c.place)
                if (Resultat r = RemetPrecedent(c); !r) {
                    c.garderPrecedent = true;
                    remise += Imprime(Traduit(" ; %s : remise en place impossible : %s"),
                                      c.fichier->chemin, r.raison);
                    std::string& ancien = c.echange ? c.temporaire : c.sauvegarde;
                    if (!ancien.empty()) {
                        // Named where no later save overwrites or removes it.
                        const auto garde = NomAncienLibre(c.fd(), c.nom);
                        if (garde && Renomme(c.fd(), ancien.c_str(), c.fd(), garde->c_str()) == 0)
                            ancien = *garde;
                        remise += Imprime(Traduit(" ; l'ancien contenu est gardé sous %s"),
                                          c.dossier + "/" + ancien);
                    }
                }
        if (remise.empty()) {
            if (std::any_of(cibles.begin(), cibles.end(), [](const Cible& c) { return c.place; }))
                return Resultat::Echec(pose.raison + Traduit(" (rien n'a changé sur le disque)"));
            return pose;
        }
        return Resultat::Echec(pose.raison + remise + Traduit(" ; ATTENTION : ") +
                               Contenus(cibles));
    }

    // Old contents go, and what killed saves of this pair left is kept one more round; then
    // the folders are flushed so that the renames survive a crash.
    for (auto& c : cibles)
        c.nettoie();
    std::string remarque;
    for (std::size_t i = 0; i < cibles.size(); ++i) {
        const Cible& c = cibles[i];
        const std::string base = ChangeExtension(c.nom, "");
        const bool deja =
            std::any_of(cibles.begin(), cibles.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const Cible& autre) {
                            return MemeDossier(autre, c) && ChangeExtension(autre.nom, "") == base;
                        });
        // A folder that cannot be listed is looked into by the names saves use there.
        if (deja) continue;
        const std::string garde = RangeRestes(c.fd(), c.dossier, base);
        if (!garde.empty()) remarque += (remarque.empty() ? "" : " ; ") + garde;
    }
    for (const Cible* c : ordre)
        if (c->dossierLisible && Synchronise(c->fd()) != 0)
            return c->echecSysteme(
                Traduit("tout est remplacé, mais l'écriture du dossier sur disque a échoué"),
                errno);
    return Resultat::Succes(remarque);
}

std::vector<std::string> Conserves(const Paire& paire, const std::string& chemin) {
    std::vector<std::string> conserves;
    std::vector<struct stat> vus;
    const std::string base = ChangeExtension(SepareChemin(chemin).second, "");
    for (const char* extension : {".tm2", ".hex"}) {
        Destination d;
        if (!SuitLiens(paire.dossier(), paire.cheminDossier(), paire.dossierLisible(),
                       base + extension, d))
            continue;
        const std::string prefixe = PrefixeTemporaires(d.nom);
        for (const std::string& nom : Temporaires(d.fd(), prefixe)) {
            const std::string complet = d.cheminDossier + "/" + nom;
            if (std::find(conserves.begin(), conserves.end(), complet) != conserves.end()) continue;
            struct stat st {};
            if (::fstatat(d.fd(), nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            // The same file seen through two names of one folder.
            if (std::any_of(vus.begin(), vus.end(), [&](const struct stat& v) {
                    return v.st_dev == st.st_dev && v.st_ino == st.st_ino;
                }))
                continue;
            vus.push_back(st);
            conserves.push_back(complet);
        }
    }
    return conserves;
}


} // namespace q7
