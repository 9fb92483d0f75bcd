// The 61-byte project file: the block, then FrequenceQuartz, PasParTour and DureeTour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "files/Fichiers.h"
#include "files/Paire.h"
#include "model/BlocParametres.h"

namespace q7 {

inline constexpr std::size_t TailleProjet = 61;

std::array<std::uint8_t, TailleProjet> EncodeProjet(const BlocParametres& bloc,
                                                    const ReglagesMecaniques& reglages);

// What a project file holds. A setting is present only when the file covers its 4 bytes.
struct ProjetLu {
    BlocParametres bloc;
    std::optional<std::uint32_t> FrequenceQuartz;
    std::optional<std::uint32_t> PasParTour;
    std::optional<float> DureeTour;

    // Settings the file lacks keep the values given.
    ReglagesMecaniques Complete(ReglagesMecaniques actuels) const;
};

// Fails for fewer than 49 bytes (no whole block); bytes from offset 61 on are ignored.
Resultat DecodeProjet(std::span<const std::uint8_t> octets, ProjetLu& projet);

// Under the pair's lock (shared).
Resultat LitProjet(const std::string& chemin, ProjetLu& projet);
// When the caller holds the lock already: `chemin` lies in the pair's folder.
Resultat LitProjet(const Paire& paire, const std::string& chemin, ProjetLu& projet);
Resultat EcritProjet(const std::string& chemin, const BlocParametres& bloc,
                     const ReglagesMecaniques& reglages);

} // namespace q7
