// Reading a parameter image back: strict Intel HEX, the block taken from 0x7C00.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/Fichiers.h"
#include "files/Paire.h"
#include "model/BlocParametres.h"

namespace q7 {

struct ImageLue {
    BlocParametres bloc;
    // The first record is the fixed one every image starts with (a jump to 0x7EF0).
    bool premiereLigneFixe = false;
    // A start address from a type 03 (CS:IP, as CS << 16 | IP) or 05 record.
    std::optional<std::uint32_t> adresseDepart;
    bool finsDeLigneCrLf = false; // every line ends in CR LF (else every line in LF)
};

// A fault: the line it was found on (from 1) and why, in French.
struct ErreurHex {
    int ligne = 0;
    std::string raison;
};

// Record types 00 to 05 are understood (02 and 04 move the base address; 03 and 05 give
// a start address, reported and otherwise ignored). Data may lie only in the fixed first
// record's four bytes at 0x0000 and in 0x7C00 to 0x7C3F, and must cover the 49 bytes of the
// block, each once. Nothing may follow the end record; all lines end alike, in LF or CR LF.
std::optional<ErreurHex> LitImageHex(std::string_view texte, ImageLue& image);

// The file: at most 64 KiB, read like a project (regular files only), under the pair's lock.
Resultat LitFichierHex(const std::string& chemin, ImageLue& image);
// When the caller holds the lock already: `chemin` lies in the pair's folder.
Resultat LitFichierHex(const Paire& paire, const std::string& chemin, ImageLue& image);

} // namespace q7
