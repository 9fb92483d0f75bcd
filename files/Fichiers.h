// File results, reading, and the extension rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace q7 {

// The outcome of a file operation; raison says, in French, what went wrong.
struct Resultat {
    bool ok = true;
    std::string raison;
    std::string remarque; // on success, what the user should know all the same

    static Resultat Succes(std::string remarque = {}) { return {true, {}, std::move(remarque)}; }
    static Resultat Echec(std::string r) { return {false, std::move(r), {}}; }
    explicit operator bool() const { return ok; }
};

// Reads at most `maximum` bytes of a regular file, `chemin` taken from the folder `dossier`
// (AT_FDCWD: the current one). Anything else (a folder, a FIFO, a device) is refused before
// it is read, so that nothing can block.
Resultat LitDebut(int dossier, const std::string& chemin, std::size_t maximum,
                  std::vector<std::uint8_t>& lus);

// Reads an open descriptor (a pipe, standard input) to its end, at most `maximum` bytes,
// an interrupted read tried again; a failed one said with its reason.
Resultat LitJusquAuBout(int fd, std::size_t maximum, std::vector<std::uint8_t>& lus);

// The extension rule: the last dot after the last "/" starts the extension, which is
// replaced; a name without one gets `extension` appended. On Linux only "/" separates: a
// backslash or a colon is part of a name.
std::string ChangeExtension(const std::string& nom, const std::string& extension);

} // namespace q7
