// The pair's folder, opened once, and the locks of the folders that hold its files.
#include "files/Paire.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "files/Remplacement.h"
#include "files/Systeme.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

using namespace systeme;

constexpr auto AttenteVerrou = std::chrono::seconds(10);
constexpr auto AttenteLecture = std::chrono::seconds(2);
constexpr auto AvantAnnonce = std::chrono::milliseconds(500);
// A holder is named once it has held the lock this long: far longer than a last reader holds
// it alone to remove it.
constexpr auto AvantNommer = std::chrono::milliseconds(20);
constexpr int MaxLiensSymboliques = 40;

// Between two tries of a lock that someone holds: short, so that a reader is not starved by
// writers that follow one another.
void Patiente() {
    const timespec uneMs{0, 1'000'000};
    ::nanosleep(&uneMs, nullptr);
}

// No locks on this file system (a mount without lockd, some network or FUSE ones).
bool SansVerrous(int erreur) {
    return erreur == ENOLCK || erreur == EOPNOTSUPP || erreur == ENOSYS || erreur == EINVAL;
}

bool Refuse(int erreur) { return erreur == EACCES || erreur == EPERM || erreur == EROFS; }

// A user by name where the system knows it, else by number.
std::string Utilisateur(uid_t uid) {
    passwd pw{};
    passwd* trouve = nullptr;
    char tampon[1024];
    if (::getpwuid_r(uid, &pw, tampon, sizeof tampon, &trouve) == 0 && trouve != nullptr)
        return pw.pw_name;
    return Imprime(Traduit("utilisateur %u"), static_cast<unsigned>(uid));
}

// What a name that should be a lock file is instead.
std::string Genre(mode_t mode) {
    if (S_ISLNK(mode)) return Traduit("un lien symbolique");
    if (S_ISFIFO(mode)) return Traduit("un tube nommé (FIFO)");
    if (S_ISDIR(mode)) return Traduit("un dossier");
    if (S_ISSOCK(mode)) return Traduit("une socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Traduit("un périphérique");
    return Traduit("un fichier ordinaire");
}

// The process that holds a lock on the file (dev, ino), from the kernel's list of locks:
// "configq7-cli, pid 1234, alice". Empty when nobody does, or the list cannot be read.
std::optional<std::string> Detenteur(dev_t dev, ino_t ino) {
    std::ifstream locks("/proc/locks");
    if (!locks) return std::nullopt;
    const std::string cle =
        Imprime("%02x:%02x:%llu", major(dev), minor(dev), static_cast<unsigned long long>(ino));
    std::string ligne;
    while (std::getline(locks, ligne)) {
        std::istringstream mots(ligne);
        std::string numero, genre, sorte, mode, pid, fichier;
        mots >> numero >> genre;
        if (genre == "->") continue; // a waiter, not a holder
        mots >> sorte >> mode >> pid >> fichier;
        if (genre != "FLOCK" || fichier != cle) continue;
        std::string programme = "?";
        std::ifstream(Imprime("/proc/%s/comm", pid)) >> programme;
        struct stat st {};
        if (::stat(Imprime("/proc/%s", pid).c_str(), &st) != 0)
            return Imprime(Traduit("%s, pid %s"), programme, pid);
        return Imprime(Traduit("%s, pid %s, %s"), programme, pid, Utilisateur(st.st_uid));
    }
    return std::string();
}

// Opens a folder named in a link, relative to the folder the link lies in.
Descripteur OuvreDossierDans(int dossier, const std::string& chemin, bool& lisible) {
    Descripteur fd(Ouvre(dossier, chemin.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    lisible = static_cast<bool>(fd);
    if (!fd && errno == EACCES) // searchable but not readable: no flush
        fd = Descripteur(Ouvre(dossier, chemin.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

// What a name in a folder is right now, following symlinks: absent, or its identity and
// last change.
std::string Identite(int dossier, const std::string& nom, int options) {
    struct stat st {};
    if (::fstatat(dossier, nom.c_str(), &st, options) != 0) return nom + ":-;";
    return nom + ":" + std::to_string(st.st_dev) + "," + std::to_string(st.st_ino) + "," +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + "," +
           std::to_string(st.st_size) + ";";
}

} // namespace

std::pair<std::string, std::string> SepareChemin(const std::string& chemin) {
    const std::size_t p = chemin.find_last_of('/');
    if (p == std::string::npos) return {".", chemin};
    return {p == 0 ? "/" : chemin.substr(0, p), chemin.substr(p + 1)};
}

Resultat SuitLiens(int dossier, const std::string& cheminDossier, bool lisible,
                   const std::string& nom, Destination& d) {
    d.dossier = dossier;
    d.autre = Descripteur();
    d.cheminDossier = cheminDossier;
    d.nom = nom;
    d.lisible = lisible;
    for (int n = 0;; ++n) {
        if (d.nom.empty() || d.nom == "." || d.nom == "..")
            return Resultat::Echec(Traduit("nom de fichier vide"));
        struct stat st {};
        if (::fstatat(d.fd(), d.nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return Resultat::Echec(Raison(Traduit("accès impossible"), errno));
            break;
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (n == MaxLiensSymboliques) return Resultat::Echec(EnMots(ELOOP));
        struct stat sd {};
        if (::fstat(d.fd(), &sd) == 0 && (sd.st_mode & S_ISVTX) && (sd.st_mode & S_IWOTH) &&
            st.st_uid != sd.st_uid && st.st_uid != ::geteuid())
            return Resultat::Echec(Traduit(
                "lien symbolique d'un autre utilisateur dans un dossier partagé : non suivi"));
        std::vector<char> cible(PATH_MAX);
        const ssize_t n2 = ::readlinkat(d.fd(), d.nom.c_str(), cible.data(), cible.size());
        if (n2 < 0) return Resultat::Echec(Raison(Traduit("lien symbolique illisible"), errno));
        if (static_cast<std::size_t>(n2) >= cible.size())
            return Resultat::Echec(EnMots(ENAMETOOLONG));
        const std::string texte(cible.data(), static_cast<std::size_t>(n2));
        const std::size_t barre = texte.find_last_of('/');
        if (barre == std::string::npos) {
            d.nom = texte;
            continue;
        }
        const std::string sousDossier = barre == 0 ? "/" : texte.substr(0, barre);
        bool ouvertEnLecture = false;
        Descripteur autre = OuvreDossierDans(d.fd(), sousDossier, ouvertEnLecture);
        if (!autre) return Resultat::Echec(Raison(Traduit("dossier inaccessible"), errno));
        d.cheminDossier =
            sousDossier.front() == '/' ? sousDossier : d.cheminDossier + "/" + sousDossier;
        d.autre = std::move(autre);
        d.dossier = d.autre.get();
        d.lisible = ouvertEnLecture;
        d.nom = texte.substr(barre + 1);
    }
    if (::fstat(d.fd(), &d.etatDossier) != 0)
        return Resultat::Echec(Raison(Traduit("dossier inaccessible"), errno));
    return Resultat::Succes();
}

// One folder's lock: taken, waited for, or, for a reader that cannot use it, read without.
struct Paire::Verrou {
    Descripteur dossierPropre; // a target's folder opened here; else the pair's
    int dossier = -1;
    struct stat etat {};
    std::string chemin; // the lock file's path, for messages
    Descripteur fichier;
    bool creeExclusif = false; // the lock file's existence is the lock (no flock here)
    bool sansVerrou = false;   // a reader reading without
    std::string temoin;        // then, what the lock's name held when that was decided

    // For a reader without it: the lock's name holds what it held when that was decided, and
    // no save holds that (it is absent, or something that no save takes). Where the kernel's
    // list of locks cannot be read, a regular file is taken as held.
    bool libre() const {
        if (Identite(dossier, NomVerrou, AT_SYMLINK_NOFOLLOW) != temoin) return false;
        struct stat st {};
        if (::fstatat(dossier, NomVerrou, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return true;
        const auto detenteur = Detenteur(st.st_dev, st.st_ino);
        return detenteur && detenteur->empty();
    }

    enum class Essai { Pris, Tenu, SansVerrou, Echec };

    // One try, without waiting. On Tenu, `qui` says who holds it where that is known.
    Essai essaie(bool ecrivain, bool& sansVerrous, std::string& raison, std::string& qui) {
        if (sansVerrous) {
            Descripteur cree(systeme::Ouvre(
                dossier, NomVerrou, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (cree) {
                creeExclusif = true;
                return Essai::Pris;
            }
            if (errno == EEXIST) return Essai::Tenu;
            if (!ecrivain) return Essai::SansVerrou; // may not or cannot create it
            raison = Raison(Traduit(Refuse(errno) ? N_("verrou impossible à créer dans le dossier")
                                                  : N_("verrou impossible")),
                            errno);
            return Essai::Echec;
        }
        Descripteur fd(systeme::Ouvre(dossier, NomVerrou,
                                      O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0644));
        const bool cree = static_cast<bool>(fd);
        if (!cree && errno == EEXIST) {
            // Someone's lock file, or something planted there: looked at, never followed, and
            // opened for reading only, which is all that a lock needs.
            struct stat st {};
            if (::fstatat(dossier, NomVerrou, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Essai::Tenu; // removed by its last holder meanwhile: try again
            if (!S_ISREG(st.st_mode)) return inutilisable(ecrivain, st, Genre(st.st_mode), raison);
            fd = Descripteur(
                systeme::Ouvre(dossier, NomVerrou, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!fd) {
                if (errno == ENOENT) return Essai::Tenu;
                if (errno != EACCES && errno != ELOOP)
                    return (raison = Raison(Traduit("verrou impossible"), errno), Essai::Echec);
                // Another user's unreadable lock file still says, through the kernel's list
                // of locks, whether a save holds it: then wait as for any lock.
                if (errno == EACCES)
                    if (auto detenteur = Detenteur(st.st_dev, st.st_ino);
                        detenteur && !detenteur->empty()) {
                        qui = *detenteur;
                        return Essai::Tenu;
                    }
                return inutilisable(ecrivain, st,
                                    errno == EACCES ? std::string(Traduit("illisible pour vous"))
                                                    : Genre(S_IFLNK),
                                    raison);
            }
        } else if (!cree) {
            // A reader that may not or cannot create it (no free inode, a folder such as
            // /dev/fd for a pipe) reads without, as where it may not write.
            if (!ecrivain) return Essai::SansVerrou;
            raison =
                Raison(Traduit(Refuse(errno) ? N_("dossier protégé en écriture (verrou impossible)")
                                             : N_("verrou impossible")),
                       errno);
            return Essai::Echec;
        }
        if (cree) {
            // Readable by every reader of the folder whatever the umask, and saying who made
            // it, for those who wait.
            ::fchmod(fd.get(), 0644);
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return inutilisable(ecrivain, st, Genre(st.st_mode), raison);
        if (Verrouille(fd.get(), (ecrivain ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EWOULDBLOCK || e == EINTR) { // held by someone else, who removes it
                // A last reader takes it alone for the moment it removes it: then the name is
                // gone or about to go, and nobody is to be named.
                struct stat nomme {};
                if (::fstatat(dossier, NomVerrou, &nomme, AT_SYMLINK_NOFOLLOW) == 0 &&
                    nomme.st_dev == st.st_dev && nomme.st_ino == st.st_ino)
                    if (const auto detenteur = Detenteur(st.st_dev, st.st_ino)) qui = *detenteur;
                return Essai::Tenu;
            }
            if (cree) Supprime(dossier, NomVerrou); // nobody holds it: ours to remove
            if (SansVerrous(e)) {
                sansVerrous = true;
                return Essai::Tenu; // try again the other way
            }
            raison = Raison(Traduit("verrou impossible"), e);
            return Essai::Echec;
        }
        // Still the file under that name: its last holder may have removed it meanwhile.
        struct stat nomme {};
        if (::fstatat(dossier, NomVerrou, &nomme, AT_SYMLINK_NOFOLLOW) != 0 ||
            nomme.st_dev != st.st_dev || nomme.st_ino != st.st_ino)
            return Essai::Tenu;
        fichier = std::move(fd);
        return Essai::Pris;
    }

    // A lock file that cannot serve: named, with what it is and whose; a reader reads without.
    Essai inutilisable(bool ecrivain, const struct stat& st, const std::string& genre,
                       std::string& raison) {
        if (!ecrivain) return Essai::SansVerrou;
        // Who may remove it: in a folder with the sticky bit, its owner, the folder's and
        // root only; elsewhere whoever may write in the folder.
        const bool collant = (etat.st_mode & S_ISVTX) != 0;
        raison = Imprime(Traduit("verrou %s inutilisable : %s, de %s (%s)"), chemin, genre,
                         Utilisateur(st.st_uid),
                         !collant ? std::string(Traduit("à retirer"))
                         : etat.st_uid == st.st_uid || etat.st_uid == 0
                             ? Imprime(Traduit("que seuls %s et root peuvent retirer, le dossier "
                                               "étant partagé"),
                                       Utilisateur(st.st_uid))
                             : Imprime(Traduit("que seuls %s, %s et root peuvent retirer, le "
                                               "dossier étant partagé"),
                                       Utilisateur(st.st_uid), Utilisateur(etat.st_uid)));
        return Essai::Echec;
    }

    // The lock file goes with its last holder, if it is ours: a writer holds it alone, a
    // reader only when nobody else has it, which it learns without waiting. Nobody else's
    // file is removed.
    void libere(bool ecrivain) noexcept {
        if (creeExclusif) {
            Supprime(dossier, NomVerrou);
        } else if (fichier) {
            struct stat st {};
            if (::fstat(fichier.get(), &st) == 0 && st.st_uid == ::geteuid() &&
                (ecrivain || ::flock(fichier.get(), LOCK_EX | LOCK_NB) == 0))
                Supprime(dossier, NomVerrou);
        }
        fichier = Descripteur();
        creeExclusif = false;
    }
};

Paire::Paire() = default;

Paire::Paire(Paire&& autre) noexcept { *this = std::move(autre); }

Paire& Paire::operator=(Paire&& autre) noexcept {
    if (this != &autre) {
        Libere();
        dossier_ = std::exchange(autre.dossier_, -1);
        lisible_ = autre.lisible_;
        etatDossier_ = autre.etatDossier_;
        cheminDossier_ = std::move(autre.cheminDossier_);
        nom_ = std::move(autre.nom_);
        ecrivain_ = autre.ecrivain_;
        verrous_ = std::move(autre.verrous_);
        autre.verrous_.clear();
        instantaneAvant_ = std::move(autre.instantaneAvant_);
        entiereAvant_ = autre.entiereAvant_;
        libreAvant_ = autre.libreAvant_;
    }
    return *this;
}

Paire::~Paire() { Libere(); }

void Paire::Libere() noexcept {
    // In the reverse order of taking.
    for (auto v = verrous_.rbegin(); v != verrous_.rend(); ++v)
        v->libere(ecrivain_);
    verrous_.clear();
    if (dossier_ >= 0) ::close(dossier_);
    dossier_ = -1;
}

const char* Paire::Annulee() { return Traduit("attente du verrou annulée : rien n'a été écrit"); }

bool Paire::TientEnEcriture(const struct stat& etat) const {
    return ecrivain_ && std::any_of(verrous_.begin(), verrous_.end(), [&](const Verrou& v) {
               return v.etat.st_dev == etat.st_dev && v.etat.st_ino == etat.st_ino && !v.sansVerrou;
           });
}

namespace {

// What a save changes: the pair's two names, following their links (a rename gives a name
// another file, or the same one a new change time), and the temporaries it names beside
// them from before its first rename to after its last: with none, the pair is whole.
// A save can run whole between looking at the names and listing the folder, so the order
// matters: before a read the names come first, after it the temporaries do. Then a save
// that named its temporaries before the second listing either still has them there, or
// has renamed since, and the names differ.
enum class Ordre { NomsDAbord, TemporairesDAbord };
std::string Instantane(const Paire& paire, const std::string& nom, bool& entiere, Ordre ordre) {
    const std::string base = ChangeExtension(nom, "");
    const auto noms = [&] {
        return Identite(paire.dossier(), base + ".tm2", 0) +
               Identite(paire.dossier(), base + ".hex", 0);
    };
    const auto listees = [&] {
        const std::vector<std::string> temporaires = Conserves(paire, nom);
        entiere = temporaires.empty();
        std::string s;
        for (const std::string& temporaire : temporaires)
            s += temporaire + ";";
        return s;
    };
    if (ordre == Ordre::NomsDAbord) {
        std::string s = noms();
        return s + listees();
    }
    std::string s = listees();
    return noms() + s;
}

// Whether we may create files in the folder, the lock file among them.
bool PeutCreer(int dossier) { return ::faccessat(dossier, ".", W_OK | X_OK, AT_EACCESS) == 0; }

} // namespace

bool Paire::Stable() const {
    if (std::none_of(verrous_.begin(), verrous_.end(),
                     [](const Verrou& v) { return v.sansVerrou; }))
        return true;
    // The pair was whole as the read began (no save between its renames: none had named its
    // temporaries, or none held the locks just after), and the same now means that no save
    // touched it meanwhile. A save that has only begun changes nothing yet.
    bool entiere = false;
    return (entiereAvant_ || libreAvant_) && instantaneAvant_ == Instantane(*this, nom_, entiere, Ordre::TemporairesDAbord);
}

Resultat Paire::Ouvre(const std::string& chemin, Acces acces, Paire& paire,
                      const Attente& attente) {
    Paire p;
    std::tie(p.cheminDossier_, p.nom_) = SepareChemin(chemin);
    if (p.nom_.empty() || p.nom_ == "." || p.nom_ == "..")
        return Resultat::Echec(Traduit("nom de fichier vide"));
    p.ecrivain_ = acces == Acces::Ecriture;
    p.dossier_ =
        systeme::Ouvre(AT_FDCWD, p.cheminDossier_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    p.lisible_ = p.dossier_ >= 0;
    if (p.dossier_ < 0 && errno == EACCES) // searchable but not readable
        p.dossier_ =
            systeme::Ouvre(AT_FDCWD, p.cheminDossier_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (p.dossier_ < 0) return Resultat::Echec(Raison(Traduit("dossier inaccessible"), errno));
    if (::fstat(p.dossier_, &p.etatDossier_) != 0)
        return Resultat::Echec(Raison(Traduit("dossier inaccessible"), errno));

    // The folders that hold the pair's files, each once, in the order of their identities.
    const std::string base = ChangeExtension(p.nom_, "");
    auto dossiers = [&p, &base] {
        std::vector<Verrou> v;
        for (const char* extension : {".tm2", ".hex"}) {
            Destination d;
            Verrou verrou;
            if (SuitLiens(p.dossier_, p.cheminDossier_, p.lisible_, base + extension, d)) {
                verrou.dossierPropre = std::move(d.autre);
                verrou.etat = d.etatDossier;
                verrou.chemin = d.cheminDossier + "/" + NomVerrou;
            } else { // reported when the file is read or written; the pair's folder meanwhile
                verrou.etat = p.etatDossier_;
                verrou.chemin = p.cheminDossier_ + "/" + NomVerrou;
            }
            verrou.dossier = verrou.dossierPropre ? verrou.dossierPropre.get() : p.dossier_;
            const bool deja = std::any_of(v.begin(), v.end(), [&](const Verrou& autre) {
                return autre.etat.st_dev == verrou.etat.st_dev &&
                       autre.etat.st_ino == verrou.etat.st_ino;
            });
            if (!deja) v.push_back(std::move(verrou));
        }
        std::sort(v.begin(), v.end(), [](const Verrou& a, const Verrou& b) {
            return std::tie(a.etat.st_dev, a.etat.st_ino) < std::tie(b.etat.st_dev, b.etat.st_ino);
        });
        return v;
    };
    auto memes = [](const std::vector<Verrou>& a, const std::vector<Verrou>& b) {
        return std::equal(
            a.begin(), a.end(), b.begin(), b.end(), [](const Verrou& x, const Verrou& y) {
                return x.etat.st_dev == y.etat.st_dev && x.etat.st_ino == y.etat.st_ino;
            });
    };

    const auto debut = std::chrono::steady_clock::now();
    const auto limite = debut + AttenteVerrou;
    bool annonce = false;
    std::optional<std::chrono::steady_clock::time_point> tenuDepuis; // by the holder named
    for (;;) {
        p.verrous_ = dossiers();
        bool reprendre = false;
        for (Verrou& v : p.verrous_) {
            bool sansVerrous = false;
            for (;;) {
                std::string raison, qui;
                const Verrou::Essai e = v.essaie(p.ecrivain_, sansVerrous, raison, qui);
                if (e == Verrou::Essai::Pris) break;
                // A reader that may not create the lock file would have to come in between two
                // saves that follow one another, when nobody has it: it reads without now,
                // as then, and keeps what it read only if the pair was whole and stayed so.
                if (e == Verrou::Essai::SansVerrou ||
                    (e == Verrou::Essai::Tenu && !p.ecrivain_ && !PeutCreer(v.dossier))) {
                    v.sansVerrou = true;
                    v.temoin = Identite(v.dossier, NomVerrou, AT_SYMLINK_NOFOLLOW);
                    break;
                }
                if (e == Verrou::Essai::Echec) return Resultat::Echec(raison);
                if (std::chrono::steady_clock::now() > limite)
                    return Resultat::Echec(
                        sansVerrous
                            ? Imprime(Traduit("verrou %s/%s présent depuis plus de 10 s : un "
                                              "autre enregistrement est en cours, ou un "
                                              "enregistrement interrompu l'a laissé (à supprimer "
                                              "si aucun ne l'est)"),
                                      SepareChemin(v.chemin).first.c_str(), NomVerrou)
                        : qui.empty()
                            ? std::string(Traduit("un autre enregistrement dans ce dossier ne se "
                                                  "termine pas"))
                            : Imprime(Traduit("un autre enregistrement dans ce dossier ne se "
                                              "termine pas (%s)"),
                                      qui));
                // Told once, when a holder has kept it a moment (a last reader holds it alone
                // only while it removes it), or when the wait lasts.
                const auto maintenant = std::chrono::steady_clock::now();
                if (qui.empty())
                    tenuDepuis.reset();
                else if (!tenuDepuis)
                    tenuDepuis = maintenant;
                if (!annonce && attente.attend &&
                    ((tenuDepuis && maintenant - *tenuDepuis >= AvantNommer) ||
                     maintenant > debut + AvantAnnonce)) {
                    attente.attend(v.chemin, qui);
                    annonce = true;
                }
                if (attente.continuer && !attente.continuer()) return Resultat::Echec(Annulee());
                Patiente();
            }
        }
        // A symlink changed while the locks were being taken: they may guard the wrong
        // folders.
        if (!memes(p.verrous_, dossiers())) reprendre = true;
        if (!reprendre) break;
        if (std::chrono::steady_clock::now() > limite)
            return Resultat::Echec(
                Traduit("les liens symboliques de la paire changent sans cesse"));
        for (auto v = p.verrous_.rbegin(); v != p.verrous_.rend(); ++v)
            v->libere(p.ecrivain_);
    }
    p.instantaneAvant_ = Instantane(p, p.nom_, p.entiereAvant_, Ordre::NomsDAbord);
    p.libreAvant_ = std::all_of(p.verrous_.begin(), p.verrous_.end(), [](const Verrou& v) {
        return !v.sansVerrou || v.libre();
    });
    paire = std::move(p);
    return Resultat::Succes();
}

Resultat LitSousVerrou(const std::string& chemin,
                       const std::function<Resultat(const Paire&)>& lecture,
                       const Attente& attente) {
    const auto limite = std::chrono::steady_clock::now() + AttenteLecture;
    // One wait, however many reads it takes: told once.
    bool dite = false;
    Attente uneFois = attente;
    if (attente.attend)
        uneFois.attend = [&](const std::string& verrou, const std::string& qui) {
            if (!std::exchange(dite, true)) attente.attend(verrou, qui);
        };
    for (;;) {
        Paire p;
        if (Resultat r = Paire::Ouvre(chemin, Acces::Lecture, p, uneFois); !r) {
            r.raison = Precise(chemin, r.raison);
            return r;
        }
        Resultat r = lecture(p);
        if (p.Stable()) return r;
        if (std::chrono::steady_clock::now() > limite)
            return Resultat::Echec(
                Precise(chemin, Traduit("lecture impossible : un enregistrement change le projet "
                                        "et son image sans cesse")));
        Patiente();
    }
}

} // namespace q7
