// System calls with a fault hook; errors in French words.
#include "files/Systeme.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace q7::systeme {

namespace {

Panne panne_ = nullptr;

// True when the test's hook fails this call; errno is then set.
bool EnPanne(Appel appel, const char* nom) {
    if (panne_ == nullptr) return false;
    const int e = panne_(appel, nom);
    if (e == 0) return false;
    errno = e;
    return true;
}

} // namespace

void DefinitPanne(Panne panne) { panne_ = panne; }

int Ouvre(int dossier, const char* nom, int options, mode_t mode) {
    if (EnPanne(Appel::Ouverture, nom)) return -1;
    return ::openat(dossier, nom, options, mode);
}
ssize_t Lit(int fd, void* tampon, size_t taille) {
    if (EnPanne(Appel::Lecture, nullptr)) return -1;
    return ::read(fd, tampon, taille);
}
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
    if (EnPanne(Appel::Lien, nom)) return -1;
    return ::linkat(dossierSource, source, dossier, nom, options);
}
int Echange(int dossier1, const char* nom1, int dossier2, const char* nom2) {
    if (EnPanne(Appel::Echange, nom2)) return -1;
    return ::renameat2(dossier1, nom1, dossier2, nom2, RENAME_EXCHANGE);
}
int Renomme(int dossierSource, const char* source, int dossier, const char* nom) {
    if (EnPanne(Appel::Renommage, nom)) return -1;
    return ::renameat(dossierSource, source, dossier, nom);
}
int Supprime(int dossier, const char* nom) {
    if (EnPanne(Appel::Suppression, nom)) return -1;
    return ::unlinkat(dossier, nom, 0);
}
int Verrouille(int fd, int operation) {
    if (EnPanne(Appel::Verrou, nullptr)) return -1;
    return ::flock(fd, operation);
}

int Etat(int dossier, const char* nom, struct stat* st, int options) {
    if (EnPanne(Appel::Etat, nom)) return -1;
    return ::fstatat(dossier, nom, st, options);
}

std::string EnMots(int erreur) {
    switch (erreur) {
    case ENOENT:
        return "fichier ou dossier introuvable";
    case EACCES:
        return "accès refusé";
    case EPERM:
        return "opération non permise";
    case ENOSPC:
        return "plus de place sur le disque";
    case EDQUOT:
        return "quota disque dépassé";
    case EROFS:
        return "support en lecture seule";
    case EISDIR:
        return "c'est un dossier";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENAMETOOLONG:
        return "nom trop long";
    case ELOOP:
        return "trop de liens symboliques";
    case EIO:
        return "erreur d'entrée-sortie";
    case EEXIST:
        return "le fichier existe déjà";
    case EBUSY:
        return "fichier ou dossier occupé";
    case ETXTBSY:
        return "fichier en cours d'exécution";
    case EXDEV:
        return "pas sur le même système de fichiers";
    case EMLINK:
        return "trop de liens";
    case EFBIG:
        return "fichier trop grand";
    case EINVAL:
        return "argument invalide";
    case ENXIO:
    case ENODEV:
        return "périphérique absent";
    case EAGAIN:
        return "ressource momentanément indisponible";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENOMEM:
        return "mémoire insuffisante";
    case EOPNOTSUPP:
        return "opération non prise en charge par ce système de fichiers";
    case ENOSYS:
        return "opération non prise en charge par le système";
    case ENOLCK:
        return "verrou indisponible";
    case ESTALE:
        return "fichier réseau périmé";
    case ETIMEDOUT:
        return "délai dépassé";
    case EINTR:
        return "appel interrompu";
    case EBADF:
        return "descripteur de fichier invalide";
    case EPIPE:
        return "tube fermé à l'autre bout";
    default:
        break;
    }
    // Rare errors keep the C library's own words, which do not depend on the locale.
    if (const char* texte = ::strerrordesc_np(erreur)) return texte;
    return "erreur inconnue (" + std::to_string(erreur) + ")";
}

std::string Raison(const std::string& action, int erreur) {
    return action + " : " + EnMots(erreur);
}

} // namespace q7::systeme
