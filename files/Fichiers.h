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

// Replaces a file as a whole: the content goes to "<chemin>.tmp" beside the target and is
// flushed to disk (prepare), then renamed over the target (valide). A failure at any point
// leaves an existing file as it was; an unfinished temporary is removed on destruction.
class EcritureAtomique {
  public:
    EcritureAtomique() = default;
    EcritureAtomique(const EcritureAtomique&) = delete;
    EcritureAtomique& operator=(const EcritureAtomique&) = delete;
    ~EcritureAtomique();

    Resultat prepare(const std::string& chemin, const std::string& contenu);
    Resultat valide();

  private:
    std::string chemin_;
    std::string temporaire_;
};

Resultat EcritAtomique(const std::string& chemin, const std::string& contenu);

// Reads at most `maximum` bytes of a file opened read-only.
Resultat LitDebut(const std::string& chemin, std::size_t maximum, std::vector<std::uint8_t>& lus);

// The temporary name used by EcritAtomique.
std::string NomTemporaire(const std::string& chemin);

// The extension rule: the last dot after the last separator ("/", "\") and drive colon
// starts the extension, which is replaced; a name without one gets `extension` appended.
std::string ChangeExtension(const std::string& nom, const std::string& extension);

} // namespace q7
