// Linux's own calls behind the system layer.
#include "files/Plateforme.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace q7::systeme::plateforme {

int Echange(int dossier1, const char* nom1, int dossier2, const char* nom2) {
    return ::renameat2(dossier1, nom1, dossier2, nom2, RENAME_EXCHANGE);
}

int Verrouille(int fd, int operation) { return ::flock(fd, operation); }

bool Alea(void* octets, std::size_t taille) {
    return ::getrandom(octets, taille, 0) == static_cast<ssize_t>(taille);
}

// strerrordesc_np's words do not depend on the locale, unlike strerror's.
const char* MotsDuSysteme(int erreur) { return ::strerrordesc_np(erreur); }

// Read without changing it, where /proc tells it.
mode_t MasqueCreation() {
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
    return masque;
}

} // namespace q7::systeme::plateforme
