// What the system layer asks of the platform beyond POSIX: Linux's calls natively
// (files/SystemeLinux.cpp), the browser's in-memory folder in the page (files/SystemeMemoire.cpp).
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace q7::systeme::plateforme {

// Swaps two names at once (renameat2's RENAME_EXCHANGE), or fails with errno ENOSYS, EINVAL
// or EOPNOTSUPP where nothing can do it, and the caller keeps a copy and renames.
int Echange(int dossier1, const char* nom1, int dossier2, const char* nom2);
// flock.
int Verrouille(int fd, int operation);
// Random bytes (getrandom); false when none come.
bool Alea(void* octets, std::size_t taille);
// The C library's words for an error number, not translated; null when it has none.
const char* MotsDuSysteme(int erreur);
// The process's umask.
mode_t MasqueCreation();

} // namespace q7::systeme::plateforme
