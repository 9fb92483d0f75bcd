// The page's side of the system layer: its files are an in-memory folder (emscripten's
// MEMFS) that only the one program the page runs at a time can see.
#include "files/Plateforme.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace q7::systeme::plateforme {

// No exchange in MEMFS: the caller keeps a copy of the previous file, then renames.
int Echange(int, const char*, int, const char*) {
    errno = ENOSYS;
    return -1;
}

// Nobody else can open the folder, so there is nobody to wait for.
int Verrouille(int, int) { return 0; }

// The browser's crypto.getRandomValues, through emscripten.
bool Alea(void* octets, std::size_t taille) { return ::getentropy(octets, taille) == 0; }

// musl's words are its own, whatever the locale.
const char* MotsDuSysteme(int erreur) { return std::strerror(erreur); }

// emscripten has no umask to read (its stub fails): a folder's usual one.
mode_t MasqueCreation() { return 022; }

} // namespace q7::systeme::plateforme
