// The form model: each field's text to bytes, with the verdict of what the controller reads.
// The bytes are the window's own (a count of 128 to 255 still sets bit 7, a value beyond its
// field keeps its low bits); the verdict says when they do not mean what the box shows.
#include <gtest/gtest.h>

#include "model/Formulaire.h"
#include "model/VirguleFlottante.h"
#include "timing/Tenue.h"

using namespace q7;

namespace {
constexpr std::uint32_t PeriodeDefaut = 708279;
}

TEST(Formulaire, AxisSpeedBytesAndVerdicts) {
    struct Cas {
        const char* texte;
        bool demiPas;
        std::uint8_t stocke, cn, octet;
        const char* raison; // empty: held as shown
    } cas[] = {
        {"34", false, 0, 34, 34, ""},
        {"34", true, 0, 34, 0xA2, ""},
        {"127", false, 0, 127, 127, ""},
        {"  0", false, 9, 0, 0, ""}, // held; the factor's division reports it
        {"162", false, 0, 162, 0xA2,
         "un compte de 128 à 255 met le demi-pas : le contrôleur lit 34 avec le demi-pas"},
        {"162", true, 0, 162, 0xA2,
         "un compte de 128 à 255 met le demi-pas : le contrôleur lit 34 avec le demi-pas"},
        {"128", false, 0, 128, 0x80,
         "un compte de 128 à 255 met le demi-pas : le contrôleur lit 0 avec le demi-pas"},
        {"300", false, 0, 44, 44,
         "au-delà de la limite <128, seuls les 8 bits de poids faible restent : le contrôleur "
         "lit 44"},
        {"400", false, 0, 144, 144,
         "au-delà de la limite <128, seuls les 8 bits de poids faible restent : le contrôleur "
         "lit 16 avec le demi-pas"},
        {"-1", false, 0, 255, 255,
         "négatif, gardé en complément à deux : le contrôleur lit 127 avec le demi-pas"},
        {"99999999999999999999", false, 0, 255, 255,
         "seul le début « 9999999999999999999 » du texte est lu : le contrôleur lit 127 avec "
         "le demi-pas"},
        {"3.9", false, 0, 3, 3, "seul le début « 3 » du texte est lu : le contrôleur lit 3"},
        {"12ab", true, 0, 12, 0x8C,
         "seul le début « 12 » du texte est lu : le contrôleur lit 12 avec le demi-pas"},
        // Without a number the byte stays, less the flag its box added.
        {"", true, 0x90, 16, 0x90, "aucun nombre : l'image garde 16 avec le demi-pas"},
        {"x", false, 16, 16, 16, "aucun nombre : l'image garde 16"},
    };
    for (const auto& c : cas) {
        const LectureVitesseAxe l = LitVitesseAxe(c.texte, c.demiPas, c.stocke);
        EXPECT_EQ(l.cn, c.cn) << c.texte;
        EXPECT_EQ(l.octet, c.octet) << c.texte;
        EXPECT_EQ(l.verdict.tenu, *c.raison == 0) << c.texte;
        EXPECT_EQ(l.verdict.raison, c.raison) << c.texte;
    }
}

TEST(Formulaire, DriveFieldsBytesAndVerdicts) {
    struct Cas {
        const char* texte;
        Limite limite;
        std::uint32_t stocke;
        std::optional<std::uint32_t> valeur;
        const char* raison;
    } cas[] = {
        {"65535", LimiteMot, 0, 65535, ""},
        {"70000", LimiteMot, 0, 4464,
         "au-delà de la limite <65536, seuls les 16 bits de poids faible restent : le "
         "contrôleur lit 4464"},
        {"-1", LimiteMot, 0, 65535,
         "négatif, gardé en complément à deux : le contrôleur lit 65535"},
        {"300", LimiteOctet, 0, 44,
         "au-delà de la limite <256, seuls les 8 bits de poids faible restent : le contrôleur "
         "lit 44"},
        {"255 ", LimiteOctet, 0, 255, ""}, // blanks around the number are no part of it
        {"3000000000", LimiteLong, 0, 3000000000u, ""},
        {"-1294967296", LimiteLong, 0, 3000000000u,
         "négatif, gardé en complément à deux : le contrôleur lit 3000000000"},
        {"4294967296", LimiteLong, 0, 0,
         "au-delà de la limite <4294967296, seuls les 32 bits de poids faible restent : le "
         "contrôleur lit 0"},
        {"", LimiteMot, 100, std::nullopt, "aucun nombre : l'image garde 100"},
    };
    for (const auto& c : cas) {
        const LectureEntier l = LitEntierChamp(c.texte, c.limite, c.stocke);
        EXPECT_EQ(l.valeur, c.valeur) << c.texte;
        EXPECT_EQ(l.verdict.raison, c.raison) << c.texte;
        EXPECT_EQ(l.verdict.tenu, *c.raison == 0) << c.texte;
    }
}

TEST(Formulaire, ClampedFieldsAreHeldOnceTheBoxShows255) {
    const LectureVitesseFoc foc = LitVitesseFoc("300", 7);
    EXPECT_TRUE(foc.bornee);
    EXPECT_EQ(foc.octet, 255);
    EXPECT_TRUE(foc.verdict);
    const LectureVitesseFoc negatif = LitVitesseFoc("-1", 7);
    EXPECT_EQ(negatif.octet, 255);
    EXPECT_EQ(negatif.verdict.raison,
              "négatif, gardé en complément à deux : le contrôleur lit 255");

    const LectureEntier acceleration = LitAcceleration("300", 8);
    EXPECT_TRUE(acceleration.bornee);
    EXPECT_EQ(acceleration.valeur, 255u);
    EXPECT_TRUE(acceleration.verdict);
    EXPECT_FALSE(LitAcceleration("-1", 8).verdict);
    EXPECT_EQ(LitAcceleration("-1", 8).valeur, 255u);
}

TEST(Formulaire, FocusPulseWidthInMilliseconds) {
    struct Cas {
        const char* texte;
        std::uint32_t periode;
        std::uint8_t compte;
        const char* raison;
    } cas[] = {
        {"  3.54", PeriodeDefaut, 5, ""},
        {"3.5", PeriodeDefaut, 5, ""},
        {"200", PeriodeDefaut, 26,
         "au-delà de la limite <256, seuls les 8 bits de poids faible restent : le contrôleur "
         "lit 26 IT (18.42 ms)"},
        {"-3.54", PeriodeDefaut, 252,
         "négatif, gardé en complément à deux : le contrôleur lit 252 IT (178.49 ms)"},
        // A French decimal comma ends the number.
        {"3,5", PeriodeDefaut, 4,
         "seul le début « 3 » du texte est lu : le contrôleur lit 4 IT (2.83 ms)"},
        {"1e0", PeriodeDefaut, 1, ""},
    };
    for (const auto& c : cas) {
        const LectureEntier l = LitMaintien(c.texte, c.periode, 0);
        EXPECT_EQ(l.valeur, c.compte) << c.texte;
        EXPECT_EQ(l.verdict.raison, c.raison) << c.texte;
    }
    EXPECT_THROW(LitMaintien("3.54", 0, 5), ErreurVirgule);
    EXPECT_EQ(LitMaintien("", 0, 5).verdict.raison, "aucun nombre : l'image garde 5 IT (0.00 ms)");
}

// The pulse width keeps the milliseconds its box showed: the refresh's text converted again.
TEST(Formulaire, PulseWidthFollowsThePeriod) {
    struct Cas {
        std::uint8_t compte;
        std::uint32_t ancienne, nouvelle;
        std::uint8_t attendu;
        bool tenu;
    } cas[] = {
        {5, PeriodeDefaut, 449490, 8, true}, // 3.54 ms: 7.88 periods of 449490 ns
        {5, PeriodeDefaut, PeriodeDefaut, 5, true},
        {5, PeriodeDefaut, 0, 5, false}, // nothing converts with a period of 0
        {200, PeriodeDefaut, 449490, 59, false}, // 141.66 ms is 315 periods, kept modulo 256
        {255, PeriodeDefaut, 449490, 146, false}, // 180.61 ms is 402 periods
        {5, PeriodeDefaut, 354000, 10, true},     // 3.54 ms is 10 periods of 354000 ns
    };
    for (const auto& c : cas) {
        const LectureEntier l = MaintienApresPeriode(c.compte, c.ancienne, c.nouvelle);
        EXPECT_EQ(l.valeur, c.attendu) << int{c.compte} << " " << c.nouvelle;
        EXPECT_EQ(static_cast<bool>(l.verdict), c.tenu) << int{c.compte} << " " << c.nouvelle;
    }
}

TEST(Formulaire, WormPeriodTextReadWhole) {
    EXPECT_TRUE(LitReelChamp("598.361816").verdict);
    const LectureReel virgule = LitReelChamp("598,36");
    EXPECT_EQ(virgule.valeur, 598.0f);
    EXPECT_EQ(virgule.verdict.raison,
              "seul le début « 598 » du texte est lu : le projet garde 598.000000");
}

// The companion's check of a project, made of the same readers: what a window that opens
// it and saves it at once changes or fails on.
TEST(Formulaire, WhatTheWindowHoldsOfAProject) {
    BlocParametres b = BlocParametres::ParDefaut();
    const ReglagesMecaniques r = ReglagesMecaniques::ParDefaut();
    EXPECT_TRUE(ChampsNonTenus(b, r).empty());
    b.SetVitessesAD(4, 0x80); // count 0 with the half step: the factor divides by 0
    b.SetVitessesDe(3, 0);    // the acceleration time, no speed: held
    b.SetPeriodeTimer(5000);  // 3 periods show as 0.01 ms, read back as 2
    b.SetMaintienFoc(3);
    const auto non = ChampsNonTenus(b, r);
    ASSERT_EQ(non.size(), 2u);
    EXPECT_EQ(non[0].champ, "VitessesAD[4]");
    EXPECT_EQ(non[1].champ, "MaintienFoc");
}

// The nearest count and half step for a wanted factor of the sidereal rate, with the
// defaults (V1 = 33 interrupts of 708279 ns is 1.00 x sidereal): both half-step cases.
TEST(Formulaire, CountFromAWantedFactor) {
    const ResumeCiel r =
        CalculeResume(BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut());
    struct Cas {
        double facteur;
        std::uint8_t compte;
        bool demiPas;
    } cas[] = {
        {1.0, 33, false},  {0.5, 66, false}, {33.0, 1, false},
        {264.0, 1, true},  // 8 x 33: only the half step gets there
        {100.0, 3, true},  // 88 x (half step, count 3) is nearer than 33 x or 132 x
        {0.26, 127, false} // the slowest there is
    };
    for (const auto& c : cas) {
        const auto choix = VitesseDepuisFacteur(c.facteur, PeriodeDefaut, r, Axe::AD);
        ASSERT_TRUE(choix) << c.facteur;
        EXPECT_EQ(choix->compte, c.compte) << c.facteur;
        EXPECT_EQ(choix->demiPas, c.demiPas) << c.facteur;
        // The factor it gives is the summary's for that byte.
        BlocParametres b = BlocParametres::ParDefaut();
        b.SetVitessesAD(2, static_cast<std::uint8_t>(choix->compte | (choix->demiPas ? 0x80 : 0)));
        const auto ciel = CalculeResume(b, ReglagesMecaniques::ParDefaut()).AD[2];
        EXPECT_NEAR(ciel->sideral, choix->facteur, 1e-12) << c.facteur;
        EXPECT_NEAR(choix->erreur, choix->facteur / c.facteur - 1, 1e-12);
    }
    EXPECT_FALSE(VitesseDepuisFacteur(0, PeriodeDefaut, r, Axe::AD));
    EXPECT_FALSE(VitesseDepuisFacteur(1, 0, r, Axe::AD));
}

TEST(Formulaire, BacklashFromArcSeconds) {
    const ResumeCiel r =
        CalculeResume(BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut());
    // 0.3515625... arc-seconds per microstep.
    EXPECT_EQ(JeuDepuisArcsec(30, r, Axe::AD), 85);
    EXPECT_EQ(JeuDepuisArcsec(0, r, Axe::AD), 0);
    EXPECT_EQ(JeuDepuisArcsec(65535 * *r.Micropas(Axe::AD), r, Axe::AD), 65535);
    EXPECT_FALSE(JeuDepuisArcsec(65536 * *r.Micropas(Axe::AD), r, Axe::AD));
    EXPECT_FALSE(JeuDepuisArcsec(-1, r, Axe::AD));
}
