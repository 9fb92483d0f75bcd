// Raw file access with failures reported, never silent: atomic replacement on write,
// read-only opening on read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace q7 {

// The outcome of a file operation; raison says, in French, what went wrong.
struct Resultat {
    bool ok = true;
    std::string raison;

    static Resultat Succes() { return {}; }
    static Resultat Echec(std::string r) { return {false, std::move(r)}; }
    explicit operator bool() const { return ok; }
};

// Writes the whole content to "<chemin>.tmp" beside the target, flushes it to disk, then
// renames it over the target, so that a failure leaves an existing file as it was.
Resultat EcritAtomique(const std::string& chemin, const std::string& contenu);

// Reads at most `maximum` bytes of a file opened read-only.
Resultat LitDebut(const std::string& chemin, std::size_t maximum, std::vector<std::uint8_t>& lus);

// The temporary name used by EcritAtomique.
std::string NomTemporaire(const std::string& chemin);

// The extension rule: the last dot after the last separator ("/", "\") and drive colon
// starts the extension, which is replaced; a name without one gets `extension` appended.
std::string ChangeExtension(const std::string& nom, const std::string& extension);

} // namespace q7
