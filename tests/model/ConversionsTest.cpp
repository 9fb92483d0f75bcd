// Speed factors, focus times and the focus pulse width in both directions.
#include <gtest/gtest.h>

#include "model/Conversions.h"
#include "model/Nombres.h"
#include "model/VirguleFlottante.h"

using namespace q7;

namespace {
constexpr std::uint32_t PeriodeDefaut = 708279;
}

// The factor is v1 divided by cn, times 8 when ligne is set and divided by 8 when v1Coche is set,
// so both together cancel out: 40 / 8 * 8 gives 40.00. For 168 the top bit is dropped first,
// leaving 40, and 40 / 8 gives 5.00; keeping the bit would give 21.00.
TEST(Conversions, SpeedFactorFollowsBothHalfStepBoxes) {
    struct Cas {
        std::uint8_t v1, cn;
        bool ligne, v1Coche;
        const char* attendu;
    } cas[] = {
        {33, 1, false, false, " 33.00"},
        {33, 1, true, false, " 264.00"}, // the space flag adds a space beyond the width
        {168, 1, false, true, "  5.00"}, // 40 with V1's flag: a flag in c1 is ignored
        {40, 1, true, true, " 40.00"},
        {33, 200, false, false, "  0.17"},
        {33, 16, false, false, "  2.06"},
        {33, 129, false, false, "  0.26"}, // a count >= 128 divides by the whole byte
    };
    // The int conversions make a failure print numbers, since a uint8_t streams as a character.
    for (const auto& c : cas)
        EXPECT_EQ(TexteFacteur(c.v1, c.cn, c.ligne, c.v1Coche), c.attendu)
            << int{c.v1} << '/' << int{c.cn};
}

TEST(Conversions, ZeroCountIsADivisionFault) {
    try {
        TexteFacteur(33, 0, false, false);
        FAIL();
    } catch (const ErreurVirgule& e) {
        EXPECT_EQ(e.faute(), Faute::DivisionParZero);
        EXPECT_STREQ(e.what(), "Division par zéro en virgule flottante");
    }
    // Zero over zero is an invalid operation rather than a division by zero, so the fault and its
    // message differ from the 33 / 0 case.
    try {
        TexteFacteur(0, 0, false, true);
        FAIL();
    } catch (const ErreurVirgule& e) {
        EXPECT_STREQ(e.what(), "Opération en virgule flottante incorrecte");
    }
}

TEST(Conversions, FocusTimes) {
    EXPECT_EQ(TexteMsFoc(33, PeriodeDefaut), " 23.37");
    EXPECT_EQ(TexteMsFoc(1, PeriodeDefaut), "  0.71");
    EXPECT_EQ(TexteMsFoc(255, PeriodeDefaut), "180.61");
}

// The count is the time divided by the period in nanoseconds, plus 0.5, truncated toward zero and
// cut to its low byte. So 200 ms gives 282, stored as 26, and -3.54 ms gives about -4.5, truncated
// to -4 and stored as 252. A comma ends the number, so "3,5" reads as 3.
TEST(Conversions, FocusPulseWidthTypedInMilliseconds) {
    struct Cas {
        const char* texte;
        std::uint8_t attendu;
    } cas[] = {{"3.5", 5}, {"3", 4},    {"0.354", 0},   {"0.36", 1},
               {"3,5", 4}, {"200", 26}, {"-3.54", 252}, {"  3.54", 5}};
    for (const auto& c : cas)
        EXPECT_EQ(MaintienDepuisMs(*LitReel(c.texte), PeriodeDefaut), c.attendu) << c.texte;
}

TEST(Conversions, FocusPulseWidthFaults) {
    EXPECT_THROW(
        {
            try {
                MaintienDepuisMs(3.5f, 0);
            } catch (const ErreurVirgule& e) {
                EXPECT_EQ(e.faute(), Faute::DivisionParZero);
                // Rethrowing lets the outer EXPECT_THROW see the exception after its fault code
                // has been checked.
                throw;
            }
        },
        ErreurVirgule);
    try {
        MaintienDepuisMs(0.0f, 0);
        FAIL();
    } catch (const ErreurVirgule& e) {
        EXPECT_EQ(e.faute(), Faute::OperationIncorrecte);
    }
    // An infinite duration has no count in 64 bits.
    EXPECT_THROW(MaintienDepuisMs(*LitReel("1e39"), PeriodeDefaut), ErreurVirgule);
}

TEST(Conversions, RefreshTextReadsBackTheSameCount) {
    EXPECT_EQ(TexteMaintienFoc(5, PeriodeDefaut), "  3.54");
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop. Two
    // decimals lose at most 0.005 ms, far below half a step of about 0.354 ms, so each count
    // survives.
    for (int n = 0; n <= 255; ++n) {
        const auto compte = static_cast<std::uint8_t>(n);
        const auto texte = TexteMaintienFoc(compte, PeriodeDefaut);
        EXPECT_EQ(MaintienDepuisMs(*LitReel(texte), PeriodeDefaut), compte) << texte;
    }
    // Below 10000 ns the two-decimal text no longer holds the count.
    EXPECT_EQ(TexteMaintienFoc(3, 5000), "  0.01");
    // At 5000 ns a step is 0.005 ms: count 3 is 0.015 ms, shown as 0.01, which reads back as 2.
    EXPECT_EQ(MaintienDepuisMs(*LitReel("  0.01"), 5000), 2);
    EXPECT_EQ(TexteMaintienFoc(1, 5000), "  0.00");
    EXPECT_EQ(MaintienDepuisMs(*LitReel("  0.00"), 5000), 0);
}
