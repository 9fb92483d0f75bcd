// The microstep period derived from the worm turn period and the microsteps per turn.
#pragma once

#include <cstdint>
#include <string>

namespace q7 {

// Seconds per microstep: DureeTour / PasParTour in extended precision, rounded to a float;
// 1e8 when PasParTour is 0.
float CalculePeriodePas(float dureeTour, std::uint32_t pasParTour);

// The text of EditPerPas: "%6.3f" of the float nearest PeriodePas x 1000. Throws the
// overflow fault when that product leaves the float range.
std::string TextePerPas(float periodePas);

} // namespace q7
