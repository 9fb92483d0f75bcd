// The project file: the block, then FrequenceQuartz, PasParTour and DureeTour (61 bytes),
// and, only when Dec is not geared like RA, a tagged record of Dec's gearing after them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/Fichiers.h"
#include "files/Paire.h"
#include "model/BlocParametres.h"

namespace q7 {

// Where the three settings lie, after the block.
inline constexpr std::size_t OffFrequenceQuartz = BlocParametres::Taille; // 49
inline constexpr std::size_t OffPasParTour = OffFrequenceQuartz + 4;      // 53
inline constexpr std::size_t OffDureeTour = OffPasParTour + 4;            // 57
inline constexpr std::size_t TailleProjet = OffDureeTour + 4;             // 61

// Dec's own gearing, from byte 61: the magic "Q7De", the payload's length (2 bytes, 8),
// PasParTourDe (4 bytes), DureeTourDe's bits (4 bytes), then the CRC-32 (as zlib's) of those
// 14 bytes; all little-endian, and the file ends there. Anything else after byte 61 is
// foreign: ignored, and the reader says so.
inline constexpr std::array<std::uint8_t, 4> MagiqueDe = {'Q', '7', 'D', 'e'};
inline constexpr std::size_t LongueurDe = 8;
inline constexpr std::size_t OffPasParTourDe = TailleProjet + 6;      // 67
inline constexpr std::size_t OffDureeTourDe = OffPasParTourDe + 4;    // 71
inline constexpr std::size_t OffControleDe = OffDureeTourDe + 4;      // 75
inline constexpr std::size_t TailleProjetDe = OffControleDe + 4;      // 79

// The file's bytes: 61, or 79 with Dec's record.
std::vector<std::uint8_t> EncodeProjet(const BlocParametres& bloc,
                                       const ReglagesMecaniques& reglages);

std::uint32_t Crc32(std::span<const std::uint8_t> octets);

// What a project file holds. A setting is present only when the file covers its 4 bytes.
struct ProjetLu {
    BlocParametres bloc;
    std::optional<std::uint32_t> FrequenceQuartz;
    std::optional<std::uint32_t> PasParTour;
    std::optional<float> DureeTour;
    // Dec's record, when the file holds a valid one.
    std::optional<MecaniqueAxe> De;
    // Bytes after the 61st that are not a valid record: they are ignored.
    bool suiteIgnoree = false;

    // Settings the file lacks keep the values given; a file with its three settings also
    // gives Dec's gearing (RA's without a record).
    ReglagesMecaniques Complete(ReglagesMecaniques actuels) const;
};

// The user's line for ignored trailing bytes.
std::string TexteSuiteIgnoree();

// Fails for fewer than 49 bytes (no whole block).
Resultat DecodeProjet(std::span<const std::uint8_t> octets, ProjetLu& projet);

// Under the pair's lock (shared).
Resultat LitProjet(const std::string& chemin, ProjetLu& projet);
// When the caller holds the lock already: `chemin` lies in the pair's folder.
Resultat LitProjet(const Paire& paire, const std::string& chemin, ProjetLu& projet);

} // namespace q7
