// System calls with a fault hook; errors in French words.
#include "files/Systeme.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "files/Plateforme.h"
#include "model/Traduction.h"

namespace q7::systeme {

namespace {

// Shared by the wrappers below: each asks EnPanne first, and on a simulated failure returns -1
// with errno set, just as the real call would, so callers need no separate path for tests. Null
// means that the real calls run. It is a plain pointer without synchronisation, so it must not be
// changed while another thread is making these calls.
Panne panne_ = nullptr;

// True when the test's hook fails this call; errno is then set.
bool EnPanne(Appel appel, const char* nom) {
    if (panne_ == nullptr) return false;
    // The hook answers with an errno value, or 0 to let the real call go ahead. If it returns
    // ENOSPC for Appel::Ecriture, Ecrit gives -1 without writing a byte, and EnMots(errno) then
    // yields "plus de place sur le disque".
    const int e = panne_(appel, nom);
    if (e == 0) return false;
    errno = e;
    return true;
}

} // namespace

// Replaces the previous hook; nullptr brings back the real calls.
void DefinitPanne(Panne panne) { panne_ = panne; }

// A relative `nom` is resolved from the descriptor `dossier`, so renaming that folder's path
// meanwhile does not redirect the call. `mode` counts only when `options` can create a file, and
// the process's umask then applies.
int Ouvre(int dossier, const char* nom, int options, mode_t mode) {
    if (EnPanne(Appel::Ouverture, nom)) return -1;
    return ::openat(dossier, nom, options, mode);
}
ssize_t Lit(int fd, void* tampon, size_t taille) {
    // Calls on a descriptor have no name to give, so a hook must accept a null `nom`.
    if (EnPanne(Appel::Lecture, nullptr)) return -1;
    return ::read(fd, tampon, taille);
}
// As with write, fewer bytes than `taille` may be taken, and EINTR is not retried here: the caller
// has to loop over the rest.
ssize_t Ecrit(int fd, const void* tampon, size_t taille) {
    if (EnPanne(Appel::Ecriture, nullptr)) return -1;
    return ::write(fd, tampon, taille);
}
int Synchronise(int fd) {
    if (EnPanne(Appel::Synchronisation, nullptr)) return -1;
    return ::fsync(fd);
}
int ChangeDroits(int fd, mode_t mode) {
    if (EnPanne(Appel::Droits, nullptr)) return -1;
    return ::fchmod(fd, mode);
}
int ChangeProprietaire(int fd, uid_t uid, gid_t gid) {
    if (EnPanne(Appel::Proprietaire, nullptr)) return -1;
    return ::fchown(fd, uid, gid);
}
int Lie(int dossierSource, const char* source, int dossier, const char* nom, int options) {
    // The hook is shown the name being created, not the source.
    if (EnPanne(Appel::Lien, nom)) return -1;
    return ::linkat(dossierSource, source, dossier, nom, options);
}
int Echange(int dossier1, const char* nom1, int dossier2, const char* nom2) {
    if (EnPanne(Appel::Echange, nom2)) return -1;
    return plateforme::Echange(dossier1, nom1, dossier2, nom2);
}
int Renomme(int dossierSource, const char* source, int dossier, const char* nom) {
    if (EnPanne(Appel::Renommage, nom)) return -1;
    // An existing file called `nom` is replaced in one step. Both folders must be on the same file
    // system, otherwise the call fails with EXDEV.
    return ::renameat(dossierSource, source, dossier, nom);
}
int Supprime(int dossier, const char* nom) {
    if (EnPanne(Appel::Suppression, nom)) return -1;
    // With flags 0 this removes a name that is not a folder; for a symlink, the link goes and its
    // target stays.
    return ::unlinkat(dossier, nom, 0);
}
int Verrouille(int fd, int operation) {
    if (EnPanne(Appel::Verrou, nullptr)) return -1;
    return plateforme::Verrouille(fd, operation);
}

// AT_SYMLINK_NOFOLLOW in `options` describes a link itself instead of its target. After a
// simulated failure `*st` has not been filled in.
int Etat(int dossier, const char* nom, struct stat* st, int options) {
    if (EnPanne(Appel::Etat, nom)) return -1;
    return ::fstatat(dossier, nom, st, options);
}

// Takes the error as a value because later calls may overwrite errno: save it right after the
// failure.
std::string EnMots(int erreur) {
    switch (erreur) {
    case ENOENT:
        return Traduit("fichier ou dossier introuvable");
    case EACCES:
        return Traduit("accès refusé");
    case EPERM:
        return Traduit("opération non permise");
    case ENOSPC:
        return Traduit("plus de place sur le disque");
    case EDQUOT:
        return Traduit("quota disque dépassé");
    case EROFS:
        return Traduit("support en lecture seule");
    case EISDIR:
        return Traduit("c'est un dossier");
    case ENOTDIR:
        return Traduit("un élément du chemin n'est pas un dossier");
    case ENAMETOOLONG:
        return Traduit("nom trop long");
    case ELOOP:
        return Traduit("trop de liens symboliques");
    case EIO:
        return Traduit("erreur d'entrée-sortie");
    case EEXIST:
        return Traduit("le fichier existe déjà");
    case EBUSY:
        return Traduit("fichier ou dossier occupé");
    case ETXTBSY:
        return Traduit("fichier en cours d'exécution");
    case EXDEV:
        return Traduit("pas sur le même système de fichiers");
    case EMLINK:
        return Traduit("trop de liens");
    case EFBIG:
        return Traduit("fichier trop grand");
    case EINVAL:
        return Traduit("argument invalide");
    case ENXIO:
    case ENODEV:
        return Traduit("périphérique absent");
    case EAGAIN:
        return Traduit("ressource momentanément indisponible");
    case EMFILE:
    case ENFILE:
        return Traduit("trop de fichiers ouverts");
    case ENOMEM:
        return Traduit("mémoire insuffisante");
    case EOPNOTSUPP:
        return Traduit("opération non prise en charge par ce système de fichiers");
    case ENOSYS:
        return Traduit("opération non prise en charge par le système");
    case ENOLCK:
        return Traduit("verrou indisponible");
    case ESTALE:
        return Traduit("fichier réseau périmé");
    case ETIMEDOUT:
        return Traduit("délai dépassé");
    case EINTR:
        return Traduit("appel interrompu");
    case EBADF:
        return Traduit("descripteur de fichier invalide");
    case EPIPE:
        return Traduit("tube fermé à l'autre bout");
    default:
        break;
    }
    // Rare errors keep the C library's own words, which do not depend on the locale.
    if (const char* texte = plateforme::MotsDuSysteme(erreur)) return texte;
    return Imprime(Traduit("erreur inconnue (%d)"), erreur);
}

// Does not pass through EnPanne, so the hook cannot make it fail, and failure is reported as false
// instead of -1.
bool Alea(void* octets, std::size_t taille) { return plateforme::Alea(octets, taille); }
mode_t MasqueCreation() { return plateforme::MasqueCreation(); }

std::string Raison(const std::string& action, int erreur) { return Precise(action, EnMots(erreur)); }

} // namespace q7::systeme
