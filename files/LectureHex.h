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
    // A start address: a type 03 record's CS:IP (CS in the high 16 bits), or a type 05
    // record's linear address.
    struct Depart {
        std::uint8_t type = 0; // 3 or 5
        std::uint32_t valeur = 0;
        std::uint16_t cs() const { return static_cast<std::uint16_t>(valeur >> 16); }
        std::uint16_t ip() const { return static_cast<std::uint16_t>(valeur); }
    };
    std::optional<Depart> depart;
    bool finsDeLigneCrLf = false; // every line ends in CR LF (else every line in LF)
};

// A fault: the line it was found on (from 1) and why, in French.
struct ErreurHex {
    int ligne = 0;
    std::string raison;
};

// Record types 00 to 05 are understood (02 and 04 move the base address; 03 and 05 give
// a start address, reported and otherwise ignored). With base records of both kinds, data
// that readers would place apart (objcopy adds the two bases, others keep the last one) are
// refused. An offending character is named with control and non-ASCII bytes escaped. Data may
// lie only in the fixed first record's four bytes at 0x0000 and in 0x7C00 to 0x7C3F, and must cover
// the 49 bytes of the block, each once. Nothing may follow the end record; all lines end alike, in
// LF or CR LF.
std::optional<ErreurHex> LitImageHex(std::string_view texte, ImageLue& image);

// The largest image read.
inline constexpr std::size_t TailleImageMax = 65536;

// The file: at most 64 KiB, read like a project (regular files only), under the pair's lock.
Resultat LitFichierHex(const std::string& chemin, ImageLue& image);
// When the caller holds the lock already: `chemin` lies in the pair's folder.
Resultat LitFichierHex(const Paire& paire, const std::string& chemin, ImageLue& image);

} // namespace q7
