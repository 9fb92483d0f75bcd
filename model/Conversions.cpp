// Conversions between counts of timer periods, factors and milliseconds.
#include "model/Conversions.h"

#include "model/Nombres.h"
#include "model/VirguleFlottante.h"

namespace q7 {

namespace {
// The literal of the conversions is a double constant, widened to extended.
constexpr Etendu UnMicro = static_cast<Etendu>(0.000001);
} // namespace

// The ratio is c1 / cn when both rows have the same flag. With a plain V1 of 33 and a half-step
// row of 16 it is 8 x 33 / 16 = 16.50.
std::string TexteFacteur(std::uint8_t octetV1, std::uint8_t cn, bool ligneDemiPas, bool v1DemiPas) {
    const Etendu c1 = octetV1 & 0x7F;
    Etendu numerateur = c1;
    if (ligneDemiPas && !v1DemiPas) numerateur = Multiplie(8, c1);
    if (!ligneDemiPas && v1DemiPas) numerateur = Multiplie(0.125L, c1);
    return Imprime("% 6.2f", VersDouble(Divise(numerateur, cn)));
}

std::string TexteMsFoc(std::uint8_t compte, std::uint32_t periodeNs) {
    const float ms = VersFloat(Multiplie(Multiplie(compte, periodeNs), UnMicro));
    return Imprime("%6.2f", static_cast<double>(ms));
}

// Adding 0.5 before truncating rounds to the nearest count: 3.54 ms at 708279 ns is 4.998 periods,
// then 5.498, hence 5.
std::int64_t CompteDepuisMs(float ms, std::uint32_t periodeNs) {
    return Tronque64(Ajoute(Divise(ms, Multiplie(periodeNs, UnMicro)), 0.5L));
}

std::uint8_t MaintienDepuisMs(float ms, std::uint32_t periodeNs) {
    return static_cast<std::uint8_t>(CompteDepuisMs(ms, periodeNs));
}

// The period is scaled before the count is applied, unlike in TexteMsFoc; the grouping can change
// the last rounding, so the two are not interchangeable.
std::string TexteMaintienFoc(std::uint8_t compte, std::uint32_t periodeNs) {
    const float ms = VersFloat(Multiplie(compte, Multiplie(periodeNs, UnMicro)));
    return Imprime("%6.2f", static_cast<double>(ms));
}

} // namespace q7
