// The microstep period and its display; the worm period and microsteps per turn from the
// mechanics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/BlocParametres.h"
#include "model/Nombres.h"
#include "model/VirguleFlottante.h"
#include "timing/Mecanique.h"

using namespace q7;

TEST(Mecanique, WorkedValues) {
    // A step count of 0 gives 1e8 whatever the duration, as the rows for 598.36 and 123 show. The
    // milliseconds are rounded to a float before printing: 1e8 s is 1e11 ms, whose nearest float
    // is 99999997952, and 598361.81640625 becomes 598361.8125, printed as 598361.812.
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
    // The leading blank pads the text to a width of six characters; longer values such as
    // 598361.812 simply run past it.
    EXPECT_EQ(TextePerPas(0.0f), " 0.000");
}

TEST(Mecanique, MillisecondsBeyondFloatRangeOverflow) {
    // One step keeps the period at 3e38 s, which a float still holds. The fault comes from the
    // display, where 3e38 x 1000 = 3e41 exceeds the largest float, about 3.4e38.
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
    // The three blanks bring the text to the same six-character width as a number.
    EXPECT_EQ(q7::TextePerPas(q7::CalculePeriodePas(calme, 25600)), "   nan");
}

// Real mounts. The expected floats were computed apart, with Python's exact fractions: the
// float nearest day / teeth.
TEST(Mecanique, RealMounts) {
    // The duration is compared by its bits, so an error of one ulp fails. Steps per turn are motor
    // steps x microsteps x ratio: 400 x 64 x 48/16 = 76800. An empty ratio counts as 1, and an
    // empty day gives the same bits as 86164.0905 in the two rows with 135 teeth. In the tie rows,
    // floats from 2^23 up are 1 apart, so 8388608.5 goes to 8388608 and 8388609.5 to 8388610.
    struct Cas {
        const char* nom;
        EntreesMecanique entrees;
        std::uint32_t pasParTour, bitsDuree;
    } cas[] = {
        {"144 teeth, 200 x 128, direct", {"144", "200", "128", "", ""}, 25600, 0x44159727},
        {"180 teeth, 400 x 64, 48:16 belt", {"180", "400", "64", "48:16", ""}, 76800, 0x43EF583E},
        {"135 teeth, 200 x 32, 3:1", {"135", "200", "32", "3:1", ""}, 19200, 0x441F9029},
        {"135 teeth, ratio as a number",
         {"135", "200", "32", "3", "86164.0905"},
         19200,
         0x441F9029},
        {"the Sun, 144 teeth", {"144", "200", "128", "1", "86400"}, 25600, 0x44160000},
        {"the Sun, 180 teeth, 2.5:1", {"180", "200", "16", "2.5", "86400"}, 8000, 0x43F00000},
        // Exactly halfway between two floats: to the even one.
        {"tie to even, down", {"1", "1", "1", "", "8388608.5"}, 1, 0x4B000000},
        {"tie to even, up", {"1", "1", "1", "", "8388609.5"}, 1, 0x4B000002},
    };
    for (const auto& c : cas) {
        const MecaniqueCalculee m = CalculeMecanique(c.entrees);
        ASSERT_TRUE(m.ok) << c.nom << ": " << m.raison;
        EXPECT_EQ(m.PasParTour, c.pasParTour) << c.nom;
        EXPECT_EQ(BitsDeFloat(m.DureeTour), c.bitsDuree) << c.nom << ": " << m.DureeTour;
    }
    // The tool's default worm period is one ulp above the sidereal day over 144 teeth.
    EXPECT_EQ(BitsDeFloat(CalculeMecanique({"144", "200", "128", "", ""}).DureeTour) + 1,
              BitsDeFloat(ReglagesMecaniques::ParDefaut().DureeTour));
}

TEST(Mecanique, RefusalsNameTheEntryInOneLine) {
    using E = EntreeMecanique;
    // raison is a fragment looked for in the message, so the wording around it can change without
    // breaking a row. entree is nullopt when each entry is valid alone but their combination is
    // refused: 200 x 16 x 120/127 = 384000/127 is not whole, and 100000 x 1024 x 100 = 10240000000
    // does not fit in 32 bits.
    struct Cas {
        EntreesMecanique entrees;
        std::optional<E> entree;
        const char* raison;
    } cas[] = {
        {{"130", "200", "16", "120:127", ""},
         std::nullopt,
         "384000/127 = 3023.622047 n'est pas entier ; les entiers les plus proches sont 3023 et "
         "3024"},
        {{"0", "200", "16", "", ""},
         E::Dents,
         "Dents de la roue de vis : « 0 » : un nombre entier"},
        {{"-144", "200", "16", "", ""}, E::Dents, "« -144 »"},
        {{"144", "abc", "16", "", ""}, E::PasMoteur, "Pas du moteur par tour : « abc »"},
        {{"144", "200", "", "", ""}, E::MicroPas, "Micropas du driver : vide : un nombre entier"},
        {{"144", "200", "2048", "", ""}, E::MicroPas, "de 1 à 1024"},
        {{"144", "200", "16.5", "", ""}, E::MicroPas, "un nombre entier"},
        {{"100001", "200", "16", "", ""}, E::Dents, "de 1 à 100000"},
        {{"144", "200", "16", "0:5", ""}, E::Transfert, "A:B"},
        {{"144", "200", "16", "48:", ""}, E::Transfert, "A:B"},
        {{"144", "200", "16", "3:1:2", ""}, E::Transfert, "A:B"},
        {{"144", "200", "16", "0", ""}, E::Transfert, "0 (exclu)"},
        {{"144", "200", "16", "1e3", ""}, E::Transfert, "« 1e3 »"},
        {{"144", "200", "16", "", "0"}, E::Jour, "Durée du jour suivi (s) : « 0 »"},
        {{"144", "200", "16", "", "-86400"}, E::Jour, "« -86400 »"},
        {{"144", "200", "16", "", "99999999999999999999"}, E::Jour, "secondes"},
        {{"144", "100000", "1024", "100", ""}, std::nullopt, "10240000000 dépasse 4294967295"},
    };
    for (const auto& c : cas) {
        const MecaniqueCalculee m = CalculeMecanique(c.entrees);
        EXPECT_FALSE(m.ok) << c.raison;
        // An empty optional must match as well: a refusal of the combination may not point at a
        // single entry.
        EXPECT_EQ(m.entree, c.entree) << m.raison;
        EXPECT_NE(m.raison.find(c.raison), std::string::npos) << m.raison;
        EXPECT_EQ(m.raison.find('\n'), std::string::npos) << m.raison;
    }
}

// The text written for DureeTour reads back to the very same float.
TEST(Mecanique, WormPeriodTextReadsBackExactly) {
    // The values run from 1e-5 to beyond 2^23, where a float has no fractional bits left. Near 598
    // neighbouring floats are about 0.00006 apart, so the six decimals of 598.361755 are enough to
    // single one out.
    for (float f : {598.36175537109375f, 478.68939208984375f, 600.0f, 1e-5f, 0.1f, 8388609.0f,
                    123456.7890625f}) {
        const std::string t = TexteDureeTour(f);
        const auto relu = LitReel(t);
        ASSERT_TRUE(relu) << t;
        EXPECT_EQ(BitsDeFloat(*relu), BitsDeFloat(f)) << t;
    }
    EXPECT_EQ(TexteDureeTour(598.36175537109375f), "598.361755");
}
