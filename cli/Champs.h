// Every field the companion names, where it lies in a project's 61 bytes, and how a value
// written for it as text is read: strictly, whole, and within the field's range.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/FichierProjet.h"
#include "model/VirguleFlottante.h"

namespace q7 {

using OctetsProjet = std::array<std::uint8_t, TailleProjet>;

enum class Sorte {
    Entier,  // unsigned, 1, 2 or 4 bytes
    Vitesse, // a speed byte: count in bits 0 to 6, half step in bit 7; "N" or "N/2"
    Reel,    // DureeTour: a 32-bit float, "598.359985", "nan", "inf", "-inf"
    Bits,    // DureeTourBits: the same 4 bytes as an unsigned number, "0x44159728"
};

struct Emplacement {
    std::string nom; // "JeuAD", "Pwm[3]", "VitessesAD[2]", "DureeTourBits"
    std::size_t position;
    std::size_t taille;
    Sorte sorte;
    bool reglage; // one of the three settings after the block
};

// In show's order: the block's fields, then FrequenceQuartz, PasParTour, DureeTour,
// DureeTourBits.
std::span<const Emplacement> Emplacements();
const Emplacement* TrouveEmplacement(std::string_view nom);

std::uint32_t LitValeur(const OctetsProjet& octets, const Emplacement& e);
void EcritValeur(OctetsProjet& octets, const Emplacement& e, std::uint32_t valeur);

// The value of `texte` for the field, or why it cannot be one (in French).
struct ValeurLue {
    std::optional<std::uint32_t> valeur;
    std::string raison;
};
ValeurLue LitTexteValeur(const Emplacement& e, std::string_view texte);

// A float's text in JSON terms: "nan", "inf", "-inf" for those, else none.
std::optional<std::string> TexteNonFini(float f);

} // namespace q7
