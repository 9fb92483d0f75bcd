// How the speed and drive texts become block bytes and derived displays.
#pragma once

#include <cstdint>
#include <string>

namespace q7 {

inline constexpr std::uint8_t DemiPas = 0x80;

// Speed factor of row n relative to V1, printed with "% 6.2f". c1 is V1's stored byte (its
// flag is ignored), cn the row's byte before its own flag is added. A half-step pulse
// counts as eight pulses of a row without the flag. Throws ErreurVirgule when cn is 0.
std::string TexteFacteur(std::uint8_t octetV1, std::uint8_t cn, bool ligneDemiPas, bool v1DemiPas);

// Period between focus pulses in ms ("%6.2f" of the float nearest count x period x 1e-6).
std::string TexteMsFoc(std::uint8_t compte, std::uint32_t periodeNs);

// Focus pulse width typed in ms, as a whole count of timer periods before it is stored
// (nearest, halves upward). Throws ErreurVirgule when the period is 0 or the count leaves
// 64 bits.
std::int64_t CompteDepuisMs(float ms, std::uint32_t periodeNs);

// Focus pulse width typed in ms, as a count of timer periods (nearest, halves upward),
// low 8 bits. Throws ErreurVirgule when the period is 0 or the count leaves 64 bits.
std::uint8_t MaintienDepuisMs(float ms, std::uint32_t periodeNs);

// The refresh's text for the focus pulse width: "%6.2f" of count x (period x 1e-6).
std::string TexteMaintienFoc(std::uint8_t compte, std::uint32_t periodeNs);

} // namespace q7
