// Replacing files as a set: every file of the set takes its new content, or none does.
#pragma once

#include <span>
#include <string>

#include "files/Fichiers.h"
#include "files/Paire.h"

namespace q7 {

struct FichierAEcrire {
    std::string chemin; // in the pair's folder, as the user named it
    std::string contenu;
};

// Writes each content to an unnamed or freshly created, private temporary in its
// target's folder, flushed to disk, and only then puts them in place, in order, with
// nothing but renames between the first and the last. Every step goes from the pair's
// folder, opened once and locked for writing by the caller. Before anything is replaced:
// a symlinked target is followed (the link stays), and a folder, a non-regular file, a
// write-protected file or an unwritable folder is refused. If a later file cannot be put
// in place, the earlier ones are put back as they were; when even that fails, the message
// says what each file now holds. Temporaries are hidden, named after the first file
// (PrefixeTemporaires) and then ten random letters or digits; a success also removes the
// ones that killed saves of the same pair left in its folder. Mode, and owner and group
// where permitted, are kept.
Resultat RemplaceEnsemble(const Paire& paire, std::span<const FichierAEcrire> fichiers);

// ".cq7-NAME." for NAME.tm2 or NAME.hex (a NAME too long for the folder is cut and hashed).
std::string PrefixeTemporaires(const std::string& nom);

// One file, under its folder's lock.
Resultat EcritAtomique(const std::string& chemin, const std::string& contenu);

} // namespace q7
