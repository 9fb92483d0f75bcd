// Every field the companion names, where it lies in a project as the companion edits it, and
// how a value written for it as text is read: strictly, whole, and within the field's range.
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

// A project as the companion edits it: the file's 61 bytes, then Dec's PasParTour and
// DureeTour (RA's while Dec is geared like RA), little-endian.
inline constexpr std::size_t PositionPasParTourDe = TailleProjet;
inline constexpr std::size_t PositionDureeTourDe = PositionPasParTourDe + 4;
using OctetsProjet = std::array<std::uint8_t, PositionDureeTourDe + 4>;

OctetsProjet VersOctets(const BlocParametres& bloc, const ReglagesMecaniques& reglages);
// Dec's values equal to RA's are Dec geared like RA.
ProjetLu DepuisOctets(const OctetsProjet& octets);
// Dec's values made RA's: what a change of RA's gearing does while Dec is geared like RA.
void DeCommeAD(OctetsProjet& octets);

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
    bool reglage; // one of the settings after the block
};

// In show's order: the block's fields, then FrequenceQuartz, PasParTour, DureeTour,
// DureeTourBits, PasParTourDe, DureeTourDe, DureeTourDeBits.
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
