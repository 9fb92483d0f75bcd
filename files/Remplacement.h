// Replacing files as a set: every file of the set takes its new content, or none does.
#pragma once

#include <span>
#include <string>
#include <vector>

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
// folder, opened once and locked for writing by the caller, and only into folders whose lock
// the pair holds. Before anything is replaced: a symlinked target is followed (the link
// stays), and a folder, a non-regular file, a write-protected file or an unwritable folder is
// refused. If a later file cannot be put in place, the earlier ones are put back as they
// were; when even that fails, the message says what each file now holds, and the old content
// is kept as TARGET.precedent. Temporaries are hidden, named after the file that takes the
// bytes (PrefixeTemporaires) and then ten random letters or digits. A success also deals
// with the ones that killed saves of the same pair left in its folders: the newest whole
// project and its image are kept one more round as NAME.tm2.precedent and
// NAME.hex.precedent (said in `remarque`), the rest of ours removed. Mode, and owner and
// group where permitted, are kept.
Resultat RemplaceEnsemble(const Paire& paire, std::span<const FichierAEcrire> fichiers);

// ".cq7-NAME." for NAME.tm2 or NAME.hex (a NAME too long for the folder is cut and hashed).
std::string PrefixeTemporaires(const std::string& nom);

// The hidden files that killed saves of the pair of `chemin` left beside its files (the
// targets of its links), as paths from the pair's folder: they hold the last whole project
// and its image until the pair's next save.
std::vector<std::string> Conserves(const Paire& paire, const std::string& chemin);

} // namespace q7
