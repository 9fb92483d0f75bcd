// Linux's own calls behind the system layer.
#include "files/Plateforme.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>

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

} // namespace q7::systeme::plateforme
