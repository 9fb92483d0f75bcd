// Microstep period and its display.
#include "timing/Mecanique.h"

#include "model/Nombres.h"
#include "model/VirguleFlottante.h"

namespace q7 {

float CalculePeriodePas(float dureeTour, std::uint32_t pasParTour) {
    if (pasParTour == 0) return 1e8f;
    return VersFloat(Divise(DepuisFloat(dureeTour), pasParTour));
}

std::string TextePerPas(float periodePas) {
    const float ms = VersFloat(Multiplie(periodePas, 1000));
    return Imprime("%6.3f", static_cast<double>(ms));
}

} // namespace q7
