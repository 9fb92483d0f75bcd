// The system calls behind the file formats, each with a hook through which tests make it
// fail, and the French wording of system errors.
#pragma once

#include <string>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace q7::systeme {

// A file descriptor that closes itself.
class Descripteur {
  public:
    Descripteur() = default;
    explicit Descripteur(int fd) : fd_(fd) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    Descripteur(Descripteur&& d) noexcept : fd_(std::exchange(d.fd_, -1)) {}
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

enum class Appel {
    Ouverture,       // open, openat
    Lecture,         // read
    Ecriture,        // write
    Synchronisation, // fsync
    Droits,          // fchmod
    Proprietaire,    // fchown
    Lien,            // linkat
    Echange,         // renameat2 with RENAME_EXCHANGE
    Renommage,       // renameat
    Suppression,     // unlinkat
    Verrou,          // flock
    Etat,            // fstatat
};

// A test's fault: returns 0 to let the call run, or the errno it fails with instead.
// `nom` is the name the call acts on, or null.
using Panne = int (*)(Appel appel, const char* nom);
void DefinitPanne(Panne panne);

int Ouvre(int dossier, const char* nom, int options, mode_t mode = 0);
ssize_t Lit(int fd, void* tampon, size_t taille);
ssize_t Ecrit(int fd, const void* tampon, size_t taille);
int Synchronise(int fd);
int ChangeDroits(int fd, mode_t mode);
int ChangeProprietaire(int fd, uid_t uid, gid_t gid);
int Lie(int dossierSource, const char* source, int dossier, const char* nom, int options);
int Echange(int dossier1, const char* nom1, int dossier2, const char* nom2);
int Renomme(int dossierSource, const char* source, int dossier, const char* nom);
int Supprime(int dossier, const char* nom);
int Verrouille(int fd, int operation);
int Etat(int dossier, const char* nom, struct stat* st, int options);

// Unpredictable bytes from the system; false when it has none to give.
bool Alea(void* octets, std::size_t taille);

// The umask new files are created under.
mode_t MasqueCreation();

// "c'est un dossier", "accès refusé", ...: an errno in words.
std::string EnMots(int erreur);
// "action : words".
std::string Raison(const std::string& action, int erreur);

} // namespace q7::systeme
