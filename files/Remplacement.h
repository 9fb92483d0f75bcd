// Replacing files as a set: every file of the set takes its new content, or none does.
#pragma once

#include <span>
#include <string>

#include "files/Fichiers.h"

namespace q7 {

struct FichierAEcrire {
    std::string chemin;
    std::string contenu;
};

// Writes each content to an unnamed or freshly created, private temporary in its
// target's folder, flushed to disk, and only then puts them in place, in order, with
// nothing but renames between the first and the last. Before anything is replaced:
// a symlinked target is followed (the link stays), and a folder, a non-regular file, a
// write-protected file or an unwritable folder is refused. If a later file cannot be put
// in place, the earlier ones are put back as they were; the message says what is on disk
// when even that fails. The folders are locked (flock) for the duration, so two savers of
// the same files never interleave. Mode, and owner and group where permitted, are kept.
Resultat RemplaceEnsemble(std::span<const FichierAEcrire> fichiers);

inline Resultat EcritAtomique(const std::string& chemin, const std::string& contenu) {
    const FichierAEcrire f{chemin, contenu};
    return RemplaceEnsemble({&f, 1});
}

} // namespace q7
