// The microstep period derived from the worm turn period and the microsteps per turn, and
// those two derived from the mount's mechanics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace q7 {

// Seconds per microstep: DureeTour / PasParTour in extended precision, rounded to a float;
// 1e8 when PasParTour is 0.
float CalculePeriodePas(float dureeTour, std::uint32_t pasParTour);

// The text of EditPerPas: "%6.3f" of the float nearest PeriodePas x 1000. Throws the
// overflow fault when that product leaves the float range.
std::string TextePerPas(float periodePas);

} // namespace q7

namespace q7 {

// What a builder knows of a mount, as typed: the worm wheel's teeth, the motor's steps per
// turn, the driver's microsteps, the transfer between motor and worm (motor turns per worm
// turn: empty for direct drive, a number such as "3" or "2.5", or two teeth counts "48:16",
// worm side first), and the tracked day in seconds (empty: the mean sidereal day).
struct EntreesMecanique {
    std::string dents, pasMoteur, microPas, transfert, jour;
};

inline constexpr const char* JourSideral = "86164.0905";

enum class EntreeMecanique { Dents, PasMoteur, MicroPas, Transfert, Jour };

// DureeTour = day / teeth, the exact quotient rounded to a float once (to nearest, ties to
// even); PasParTour = steps x microsteps x transfer, which must be a whole number from 1 to
// 4294967295. On a refusal, `entree` names the faulty entry (none when the product is at
// fault) and `raison` says why in one line, in the user's language.
struct MecaniqueCalculee {
    bool ok = false;
    float DureeTour = 0;
    std::uint32_t PasParTour = 0;
    std::optional<EntreeMecanique> entree;
    std::string raison;
};
MecaniqueCalculee CalculeMecanique(const EntreesMecanique& entrees);

// Both axes' gearing: Dec's none while it is geared like RA.
struct MecaniquesCalculees {
    MecaniqueCalculee AD;
    std::optional<MecaniqueCalculee> De;
};

// The name of an entry in the user's language, as the dialog's labels give it.
const char* NomEntree(EntreeMecanique entree);

// DureeTour as text that reads back to exactly the same float: "%f" when that is enough,
// else the shortest exact form.
std::string TexteDureeTour(float dureeTour);

} // namespace q7
