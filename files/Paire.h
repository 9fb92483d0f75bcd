// A project and its image as one pair: NAME.tm2 and NAME.hex, reached through their folder
// opened once, under the locks of the folders that hold their files (shared for readers,
// exclusive for writers).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "files/Fichiers.h"
#include "files/Systeme.h"

namespace q7 {

enum class Acces { Lecture, Ecriture };

// The hidden file in each folder whose lock every reader and writer of a pair takes.
inline constexpr const char* NomVerrou = ".cq7.verrou";

// What a caller does while another holds a lock it waits for.
struct Attente {
    // Told once, when the wait begins: the lock file, and who holds it when that is known
    // ("configq7-cli, pid 1234, alice"), else empty.
    std::function<void(const std::string& verrou, const std::string& qui)> attend;
    // Asked between tries: false gives up, and the opening fails as cancelled.
    std::function<bool()> continuer;
};

// Where the bytes of a name really go: the folder of the file that its symlinks lead to, and
// the file's name there. A symlink in a shared sticky folder is followed only when it belongs
// to us or to the folder's owner, as the kernel's protected_symlinks does.
struct Destination {
    int dossier = -1;              // the folder the name was looked up in, or `autre`
    systeme::Descripteur autre;    // a folder a symlink led to, opened here
    std::string cheminDossier;     // for messages
    std::string nom;               // the file's name in its folder
    bool lisible = false;          // the folder can be listed and flushed
    struct stat etatDossier {};
    int fd() const { return dossier; }
};
Resultat SuitLiens(int dossier, const std::string& cheminDossier, bool lisible,
                   const std::string& nom, Destination& destination);

class Paire {
  public:
    Paire();
    Paire(const Paire&) = delete;
    Paire& operator=(const Paire&) = delete;
    Paire(Paire&& autre) noexcept;
    Paire& operator=(Paire&& autre) noexcept;
    ~Paire(); // releases the locks

    // Opens the folder of `chemin` (a project, an image, or any file of the folder) once, and
    // takes the lock of every folder that holds NAME.tm2's or NAME.hex's file (the targets'
    // folders when they are symlinks), one after the other in one order, so that two
    // openings never wait for each other. A lock is taken through a read-only descriptor, so
    // that another user's lock file serves as well; a lock file that is not a readable
    // regular file is never followed: a writer is refused, naming it, and a reader reads
    // without, checking that the pair was whole and no save changed it meanwhile (Stable),
    // as does a reader that may not create the lock file, rather than wait for a save. Where the file system has no
    // locks, the lock file's exclusive creation stands in. Waits up to 10 s for another save,
    // telling `attente`.
    static Resultat Ouvre(const std::string& chemin, Acces acces, Paire& paire,
                          const Attente& attente = {});
    // The message of an opening that `attente` gave up.
    static const char* Annulee();

    int dossier() const { return dossier_; }
    // The folder can be read (listed, flushed): else it was opened for searching only.
    bool dossierLisible() const { return lisible_; }
    const struct stat& etatDossier() const { return etatDossier_; }
    // How the folder is named in messages ("." for the current one).
    const std::string& cheminDossier() const { return cheminDossier_; }
    // Whether this opening holds the exclusive lock of the folder `etat` describes.
    bool TientEnEcriture(const struct stat& etat) const;

    // True when the reads made since Ouvre were made under the locks, or, without them, when
    // the pair was whole at Ouvre and no save touched it meanwhile.
    bool Stable() const;

  private:
    struct Verrou;
    void Libere() noexcept;

    int dossier_ = -1;
    bool ecrivain_ = false;
    bool lisible_ = false;
    struct stat etatDossier_ {};
    std::string cheminDossier_;
    std::string nom_; // the file named in Ouvre
    std::vector<Verrou> verrous_;
    std::string instantaneAvant_; // a read without a lock: the pair as it began
    bool entiereAvant_ = false;   // ... with no save's temporaries beside it
    bool libreAvant_ = false;     // ... or no save holding the locks just after
};

// The last component of a path, and the folder before it ("." when there is none).
std::pair<std::string, std::string> SepareChemin(const std::string& chemin);

// Reads under the pair's locks: opens, runs `lecture`, and, for a reader that could not lock,
// reads again while a save changes the pair (then fails, after 2 s, saying so). A wait is
// told to `attente` once, however many reads it takes.
Resultat LitSousVerrou(const std::string& chemin,
                       const std::function<Resultat(const Paire&)>& lecture,
                       const Attente& attente = {});

} // namespace q7
