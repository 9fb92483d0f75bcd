// The pair's folder, opened once, and its lock.
#include "files/Paire.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "files/Systeme.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

using namespace systeme;

constexpr auto AttenteVerrou = std::chrono::seconds(10);
constexpr auto AttenteLecture = std::chrono::seconds(2);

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

// What a name in the folder is right now: absent, or its identity and last change.
std::string Identite(int dossier, const std::string& nom) {
    struct stat st {};
    if (::fstatat(dossier, nom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return nom + ":-;";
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

struct Paire::Instantane {
    // The lock file and the pair's two names, for a reader without the lock. A save creates
    // the lock file before its first change and removes it after its last one, and every
    // name it replaces gets a new identity.
    static std::string De(int dossier, const std::string& nom) {
        const std::string base = ChangeExtension(nom, "");
        return Identite(dossier, NomVerrou) + Identite(dossier, base + ".tm2") +
               Identite(dossier, base + ".hex");
    }
    static bool VerrouAbsent(const std::string& instantane) {
        return instantane.rfind(std::string(NomVerrou) + ":-;", 0) == 0;
    }
};

Paire::Paire(Paire&& autre) noexcept { *this = std::move(autre); }

Paire& Paire::operator=(Paire&& autre) noexcept {
    if (this != &autre) {
        Libere();
        dossier_ = std::exchange(autre.dossier_, -1);
        verrou_ = std::exchange(autre.verrou_, -1);
        creeExclusif_ = std::exchange(autre.creeExclusif_, false);
        lisible_ = autre.lisible_;
        etatDossier_ = autre.etatDossier_;
        cheminDossier_ = std::move(autre.cheminDossier_);
        nom_ = std::move(autre.nom_);
        instantaneAvant_ = std::move(autre.instantaneAvant_);
        ecrivain_ = autre.ecrivain_;
    }
    return *this;
}

Paire::~Paire() { Libere(); }

void Paire::Libere() noexcept {
    if (creeExclusif_) {
        Supprime(dossier_, NomVerrou);
    } else if (verrou_ >= 0) {
        // The lock file goes with the last holder. A writer holds it alone; a reader only
        // when nobody else has it, which it learns without waiting.
        if (ecrivain_ || ::flock(verrou_, LOCK_EX | LOCK_NB) == 0) Supprime(dossier_, NomVerrou);
    }
    if (verrou_ >= 0) ::close(verrou_);
    if (dossier_ >= 0) ::close(dossier_);
    verrou_ = dossier_ = -1;
    creeExclusif_ = false;
}

bool Paire::Stable() const {
    if (verrou_ >= 0 || creeExclusif_ || !instantaneAvant_) return true;
    const std::string apres = Instantane::De(dossier_, nom_);
    return Instantane::VerrouAbsent(*instantaneAvant_) && apres == *instantaneAvant_;
}

Resultat Paire::Ouvre(const std::string& chemin, Acces acces, Paire& paire) {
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

    const int mode = p.ecrivain_ ? LOCK_EX : LOCK_SH;
    bool sansVerrous = false;
    const auto limite = std::chrono::steady_clock::now() + AttenteVerrou;
    for (;;) {
        if (std::chrono::steady_clock::now() > limite)
            return Resultat::Echec(
                sansVerrous
                    ? Imprime(Traduit("verrou %s/%s présent depuis plus de 10 s : un autre "
                                      "enregistrement est en cours, ou un enregistrement "
                                      "interrompu l'a laissé (à supprimer si aucun ne l'est)"),
                              p.cheminDossier_.c_str(), NomVerrou)
                    : std::string(
                          Traduit("un autre enregistrement dans ce dossier ne se termine pas")));
        if (sansVerrous) {
            // Without locks, the lock file's exclusive creation is the lock.
            const int fd = systeme::Ouvre(
                p.dossier_, NomVerrou, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                p.creeExclusif_ = true;
                break;
            }
            if (errno == EEXIST) {
                Patiente();
                continue;
            }
            if (!p.ecrivain_ && Refuse(errno)) {
                // A reader who may not create it reads without, once nobody holds it.
                if (Instantane::VerrouAbsent(Instantane::De(p.dossier_, p.nom_))) {
                    p.instantaneAvant_ = Instantane::De(p.dossier_, p.nom_);
                    break;
                }
                Patiente();
                continue;
            }
            return Resultat::Echec(Raison(
                Traduit(Refuse(errno) ? N_("verrou impossible à créer dans le dossier")
                                      : N_("verrou impossible")),
                errno));
        }
        bool cree = true;
        int fd = systeme::Ouvre(p.dossier_, NomVerrou,
                                O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            cree = false;
            fd = systeme::Ouvre(p.dossier_, NomVerrou, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && Refuse(errno) && !p.ecrivain_)
                fd = systeme::Ouvre(p.dossier_, NomVerrou, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue; // removed by its last holder meanwhile
        }
        if (fd < 0) {
            if (!p.ecrivain_ && Refuse(errno)) {
                // A reader who may neither create nor open it: reads are checked instead.
                p.instantaneAvant_ = Instantane::De(p.dossier_, p.nom_);
                break;
            }
            if (Refuse(errno))
                return Resultat::Echec(
                    Raison(Traduit("dossier protégé en écriture (verrou impossible)"), errno));
            return Resultat::Echec(Raison(Traduit("verrou impossible"), errno));
        }
        // Readable by every reader of the folder, whatever the umask.
        if (cree) ::fchmod(fd, 0644);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Resultat::Echec(
                Imprime(Traduit("verrou impossible : %s n'est pas un fichier ordinaire"), NomVerrou));
        }
        if (Verrouille(fd, mode | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK || e == EINTR) { // held by someone else, who removes it
                if (e == EWOULDBLOCK) Patiente();
                continue;
            }
            if (cree) Supprime(p.dossier_, NomVerrou); // nobody holds it: ours to remove
            if (SansVerrous(e)) {
                sansVerrous = true;
                continue;
            }
            return Resultat::Echec(Raison(Traduit("verrou impossible"), e));
        }
        // Still the file under that name: its last holder may have removed it meanwhile.
        struct stat nomme {};
        if (::fstatat(p.dossier_, NomVerrou, &nomme, AT_SYMLINK_NOFOLLOW) == 0 &&
            nomme.st_dev == st.st_dev && nomme.st_ino == st.st_ino) {
            p.verrou_ = fd;
            break;
        }
        ::close(fd);
    }
    paire = std::move(p);
    return Resultat::Succes();
}

Resultat LitSousVerrou(const std::string& chemin,
                       const std::function<Resultat(const Paire&)>& lecture) {
    const auto limite = std::chrono::steady_clock::now() + AttenteLecture;
    for (;;) {
        Paire p;
        if (Resultat r = Paire::Ouvre(chemin, Acces::Lecture, p); !r) {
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
