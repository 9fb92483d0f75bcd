// The microstep period and its display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/VirguleFlottante.h"
#include "timing/Mecanique.h"

using namespace q7;

TEST(Mecanique, WorkedValues) {
    struct Cas {
        float duree;
        std::uint32_t pas;
        float periode;
        const char* texte;
    } cas[] = {
        {598.36181640625f, 25600, 0.0233735088f, "23.374"},
        {598.36181640625f, 11520, 0.0519411303f, "51.941"},
        {598.36181640625f, 1, 598.36181640625f, "598361.812"},
        {598.36181640625f, 0, 1e8f, "99999997952.000"},
        {123.0f, 0, 1e8f, "99999997952.000"},
    };
    for (const auto& c : cas) {
        const float p = CalculePeriodePas(c.duree, c.pas);
        EXPECT_EQ(p, c.periode) << c.pas;
        EXPECT_EQ(TextePerPas(p), c.texte) << c.pas;
    }
    EXPECT_EQ(TextePerPas(0.0f), " 0.000");
}

TEST(Mecanique, MillisecondsBeyondFloatRangeOverflow) {
    const float p = CalculePeriodePas(3e38f, 1);
    EXPECT_EQ(p, 3e38f);
    try {
        TextePerPas(p);
        FAIL();
    } catch (const ErreurVirgule& e) {
        EXPECT_EQ(e.faute(), Faute::Debordement);
        EXPECT_STREQ(e.what(), "Débordement en virgule flottante");
    }
}

// A quiet NaN worm period (a project file's bits 0x7FC00000) is shown, not a fault.
TEST(Mecanique, QuietNaNWormPeriodIsShown) {
    const std::uint32_t bits = 0x7FC00000u;
    float calme;
    std::memcpy(&calme, &bits, sizeof calme);
    EXPECT_TRUE(std::isnan(q7::CalculePeriodePas(calme, 25600)));
    EXPECT_EQ(q7::TextePerPas(q7::CalculePeriodePas(calme, 25600)), "   nan");
}
