// The faults of checked extended-precision arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include "model/VirguleFlottante.h"

namespace {
// Runs one operation and turns its outcome into a value that the table can compare: the fault
// carried by ErreurVirgule, or nullopt when f returns normally. The number f returns is dropped,
// so a row checks whether a fault was raised and which one, not the result.
std::optional<q7::Faute> FauteDe(const std::function<q7::Etendu()>& f) {
    try {
        f();
    } catch (const q7::ErreurVirgule& e) {
        return e.faute();
    }
    return std::nullopt;
}
} // namespace

// Only invalid operations fault; a quiet NaN goes through every operation silently.
TEST(VirguleFlottante, QuietNaNPropagatesInvalidOperationsFault) {
    using namespace q7;
    const Etendu nan = __builtin_nanl(""), inf = __builtin_infl();
    float signalant, calme;
    // Both patterns have every exponent bit set and a nonzero fraction, so both are NaN; the top
    // fraction bit, 0x00400000, is what makes bitsQ quiet. The bits are copied with memcpy because
    // a floating-point conversion could quiet the signalling one.
    const std::uint32_t bitsS = 0x7F800001u, bitsQ = 0x7FC00000u;
    std::memcpy(&signalant, &bitsS, 4);
    std::memcpy(&calme, &bitsQ, 4);
    const auto Incorrecte = std::optional(q7::Faute::OperationIncorrecte);
    struct Cas {
        const char* nom;
        // Held as a function so that the operation runs inside the try of FauteDe, not while the
        // table is being built.
        std::function<Etendu()> f;
        std::optional<q7::Faute> faute;
    } cas[] = {
        {"NaN / 0", [&] { return Divise(nan, 0); }, std::nullopt},
        {"NaN / 3", [&] { return Divise(nan, 3); }, std::nullopt},
        {"3 x NaN", [&] { return Multiplie(3, nan); }, std::nullopt},
        {"NaN + inf", [&] { return Ajoute(nan, inf); }, std::nullopt},
        {"NaN - NaN", [&] { return Soustrait(nan, nan); }, std::nullopt},
        {"quiet NaN float", [&] { return DepuisFloat(calme); }, std::nullopt},
        {"NaN to float and double", [&] { return VersFloat(nan) + VersDouble(nan); }, std::nullopt},
        {"0 / 0", [&] { return Divise(0, 0); }, Incorrecte},
        {"inf - inf", [&] { return Soustrait(inf, inf); }, Incorrecte},
        {"inf + -inf", [&] { return Ajoute(inf, -inf); }, Incorrecte},
        {"0 x inf", [&] { return Multiplie(0, inf); }, Incorrecte},
        {"inf / inf", [&] { return Divise(inf, inf); }, Incorrecte},
        {"signalling NaN float", [&] { return DepuisFloat(signalant); }, Incorrecte},
        {"NaN to an integer", [&] { return static_cast<Etendu>(Tronque64(nan)); }, Incorrecte},
        {"1 / 0", [&] { return Divise(1, 0); }, q7::Faute::DivisionParZero},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FauteDe(c.f), c.faute) << c.nom;
}
