// A project and its image as one pair: NAME.tm2 and NAME.hex, reached through their folder
// opened once, under that folder's lock (shared for readers, exclusive for writers).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "files/Fichiers.h"

namespace q7 {

enum class Acces { Lecture, Ecriture };

// The hidden file in each folder whose lock every reader and writer of a pair takes.
inline constexpr const char* NomVerrou = ".cq7.verrou";

class Paire {
  public:
    Paire() = default;
    Paire(const Paire&) = delete;
    Paire& operator=(const Paire&) = delete;
    Paire(Paire&& autre) noexcept;
    Paire& operator=(Paire&& autre) noexcept;
    ~Paire(); // releases the lock

    // Opens the folder of `chemin` (a project, an image, or any file of the folder) once, and
    // takes its lock. A writer always locks; where the file system has no locks, the lock
    // file's exclusive creation stands in. A reader who can neither create nor lock it reads
    // without, and Stable() then says whether a save ran meanwhile. Waits up to 10 s for
    // another save.
    static Resultat Ouvre(const std::string& chemin, Acces acces, Paire& paire);

    int dossier() const { return dossier_; }
    // The folder can be read (listed, flushed): else it was opened for searching only.
    bool dossierLisible() const { return lisible_; }
    const struct stat& etatDossier() const { return etatDossier_; }
    // How the folder is named in messages ("." for the current one).
    const std::string& cheminDossier() const { return cheminDossier_; }

    // True when the reads made since Ouvre were made under the lock, or, without it, when no
    // save touched the folder's pair meanwhile.
    bool Stable() const;

  private:
    struct Instantane;
    void Libere() noexcept;

    int dossier_ = -1;
    int verrou_ = -1;           // the lock file, flocked
    bool creeExclusif_ = false; // the lock file's existence is the lock (no flock here)
    bool ecrivain_ = false;
    bool lisible_ = false;
    struct stat etatDossier_ {};
    std::string cheminDossier_;
    std::string nom_;                            // the file named in Ouvre
    std::optional<std::string> instantaneAvant_; // unlocked reads: what the folder showed
};

// The last component of a path, and the folder before it ("." when there is none).
std::pair<std::string, std::string> SepareChemin(const std::string& chemin);

// Reads under the pair's lock: opens, runs `lecture`, and, for a reader that could not lock,
// reads again while a save changes the pair (then fails, after 2 s, saying so).
Resultat LitSousVerrou(const std::string& chemin,
                       const std::function<Resultat(const Paire&)>& lecture);

} // namespace q7
