// Set replacement: temporaries first, then renames only, with the first target's previous
// file kept (exchanged, linked or copied) until the last one is in place; all of it from the
// pair's folder, held open and locked by the caller.
#include "files/Remplacement.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

#include "files/Systeme.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

using namespace systeme;

constexpr int MaxLiensSymboliques = 40;
constexpr int EssaisNom = 100;
constexpr std::size_t LongueurAlea = 10;
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

class Descripteur {
  public:
    Descripteur() = default;
    explicit Descripteur(int fd) : fd_(fd) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    Descripteur(Descripteur&& d) noexcept : fd_(d.fd_) { d.fd_ = -1; }
    Descripteur& operator=(Descripteur&& d) noexcept {
        std::swap(fd_, d.fd_);
        return *this;
    }
    ~Descripteur() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // A close that can report a delayed write error.
    int ferme() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_ = -1;
};

// An unpredictable name: the pair's prefix and ten letters or digits.
std::string NomAleatoire(const std::string& prefixe) {
    unsigned char alea[LongueurAlea];
    if (::getrandom(alea, sizeof alea, 0) != static_cast<ssize_t>(sizeof alea)) {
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

bool EstTemporaireDe(const std::string& nom, const std::string& prefixe) {
    return nom.size() == prefixe.size() + LongueurAlea &&
           nom.compare(0, prefixe.size(), prefixe) == 0 &&
           std::all_of(nom.begin() + static_cast<std::ptrdiff_t>(prefixe.size()), nom.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The mode a plain create would give: 0666 less the umask, read without changing it.
mode_t ModeNouveauFichier() {
    mode_t masque = 022;
    bool lu = false;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char ligne[256];
        while (std::fgets(ligne, sizeof ligne, f) != nullptr) {
            unsigned m = 0;
            if (std::sscanf(ligne, "Umask: %o", &m) == 1) {
                masque = static_cast<mode_t>(m);
                lu = true;
                break;
            }
        }
        std::fclose(f);
    }
    if (!lu) {
        masque = ::umask(022);
        ::umask(masque);
    }
    return 0666 & ~masque;
}

// Opens a folder named in a link, relative to the folder the link lies in.
Descripteur OuvreDossierDans(int dossier, const std::string& chemin, bool& lisible) {
    Descripteur fd(Ouvre(dossier, chemin.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    lisible = static_cast<bool>(fd);
    if (!fd && errno == EACCES) // searchable but not readable: no flush
        fd = Descripteur(Ouvre(dossier, chemin.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

// One file of the set, from its path to its place.
struct Cible {
    const FichierAEcrire* fichier = nullptr;
    const std::string* prefixe = nullptr; // of the pair's temporaries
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

// Follows symlinks from the pair's folder to the file that really takes the bytes, every
// step relative to a folder already open. As the kernel's protected_symlinks does, a link in
// a shared sticky folder is followed only when it belongs to us or to the folder's owner.
Resultat Resout(Cible& c, const Paire& paire) {
    c.dossier = paire.cheminDossier();
    c.nom = SepareChemin(c.fichier->chemin).second;
    c.dossierFd = paire.dossier();
    c.dossierLisible = paire.dossierLisible();
    for (int n = 0;; ++n) {
        if (c.nom.empty() || c.nom == "." || c.nom == "..") return c.echec(Traduit("nom de fichier vide"));
        struct stat st {};
        if (::fstatat(c.fd(), c.nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return c.echecSysteme(Traduit("accès impossible"), errno);
            break;
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (n == MaxLiensSymboliques) return c.echec(EnMots(ELOOP));
        struct stat sd {};
        if (::fstat(c.fd(), &sd) == 0 && (sd.st_mode & S_ISVTX) && (sd.st_mode & S_IWOTH) &&
            st.st_uid != sd.st_uid && st.st_uid != ::geteuid())
            return c.echec(
                Traduit("lien symbolique d'un autre utilisateur dans un dossier partagé : non suivi"));
        std::vector<char> cible(PATH_MAX);
        const ssize_t n2 = ::readlinkat(c.fd(), c.nom.c_str(), cible.data(), cible.size());
        if (n2 < 0) return c.echecSysteme(Traduit("lien symbolique illisible"), errno);
        if (static_cast<std::size_t>(n2) >= cible.size()) return c.echec(EnMots(ENAMETOOLONG));
        const std::string texte(cible.data(), static_cast<std::size_t>(n2));
        const std::size_t barre = texte.find_last_of('/');
        if (barre == std::string::npos) {
            c.nom = texte;
            continue;
        }
        const std::string dossier = barre == 0 ? "/" : texte.substr(0, barre);
        bool lisible = false;
        Descripteur autre = OuvreDossierDans(c.fd(), dossier, lisible);
        if (!autre) return c.echecSysteme(Traduit("dossier inaccessible"), errno);
        c.dossier = dossier.front() == '/' ? dossier : c.dossier + "/" + dossier;
        c.autreDossier = std::move(autre);
        c.dossierFd = c.autreDossier.get();
        c.dossierLisible = lisible;
        c.nom = texte.substr(barre + 1);
    }
    if (::fstat(c.fd(), &c.dossierSt) != 0) return c.echecSysteme(Traduit("dossier inaccessible"), errno);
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
        return errno == EACCES ? c.echec(Traduit("dossier protégé en écriture"))
                               : c.echecSysteme(Traduit("écriture interdite dans le dossier"), errno);
    return Resultat::Succes();
}

// Exclusive creation under a fresh name: nothing already there is ever opened.
Descripteur CreeNomme(const Cible& c, std::string& nom) {
    for (int essai = 0; essai < EssaisNom; ++essai) {
        nom = NomAleatoire(*c.prefixe);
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
        if (n <= 0) return Resultat::Echec(Raison(Traduit("écriture incomplète"), n == 0 ? EIO : errno));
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
    if (Synchronise(fd.get()) != 0) return c.echecSysteme(Traduit("écriture sur disque impossible"), errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return c.echecSysteme(Traduit("fichier temporaire illisible"), errno);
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
        std::string nom = NomAleatoire(*c.prefixe);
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
        std::string nom = NomAleatoire(*c.prefixe);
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
        if (!NonPrisEnCharge(errno)) return c.echecSysteme(Traduit("remplacement impossible"), errno);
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

// The pair's stale temporaries, left by saves that were killed: never while another save
// runs (the caller holds the lock), and only where the folder can be listed.
int SupprimeRestes(const Paire& paire, const std::string& prefixe) {
    if (!paire.dossierLisible()) return 0;
    const int fd = ::openat(paire.dossier(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return 0;
    }
    std::vector<std::string> restes;
    while (const dirent* e = ::readdir(d))
        if (EstTemporaireDe(e->d_name, prefixe)) restes.emplace_back(e->d_name);
    ::closedir(d);
    int supprimes = 0;
    for (const auto& nom : restes)
        supprimes += Supprime(paire.dossier(), nom.c_str()) == 0;
    return supprimes;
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
    const std::string prefixe = PrefixeTemporaires(SepareChemin(fichiers[0].chemin).second);
    std::vector<Cible> cibles(fichiers.size());
    for (std::size_t i = 0; i < fichiers.size(); ++i) {
        Cible& c = cibles[i];
        c.fichier = &fichiers[i];
        c.prefixe = &prefixe;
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
                    const std::string& ancien = c.echange ? c.temporaire : c.sauvegarde;
                    if (!ancien.empty())
                        remise += Imprime(Traduit(" ; l'ancien contenu est gardé sous %s"),
                                          c.dossier + "/" + ancien);
                }
        if (remise.empty()) {
            if (std::any_of(cibles.begin(), cibles.end(), [](const Cible& c) { return c.place; }))
                return Resultat::Echec(pose.raison + Traduit(" (rien n'a changé sur le disque)"));
            return pose;
        }
        return Resultat::Echec(pose.raison + remise + Traduit(" ; ATTENTION : ") + Contenus(cibles));
    }

    // Old contents go, with what killed saves of this pair left; then the folders are
    // flushed so that the renames survive a crash.
    for (auto& c : cibles)
        c.nettoie();
    SupprimeRestes(paire, prefixe);
    for (const Cible* c : ordre)
        if (c->dossierLisible && Synchronise(c->fd()) != 0)
            return c->echecSysteme(
                Traduit("tout est remplacé, mais l'écriture du dossier sur disque a échoué"), errno);
    return Resultat::Succes();
}

Resultat EcritAtomique(const std::string& chemin, const std::string& contenu) {
    Paire paire;
    if (Resultat r = Paire::Ouvre(chemin, Acces::Ecriture, paire); !r)
        return Resultat::Echec(Precise(chemin, r.raison));
    const FichierAEcrire f{chemin, contenu};
    return RemplaceEnsemble(paire, {&f, 1});
}

} // namespace q7
