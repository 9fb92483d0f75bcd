// Speeds, drive settings and mechanical settings typed into the real widgets.
#include "Fenetre.h"

#include "model/BlocParametres.h"

using q7::BlocParametres;

// A ticked box adds 128 to the stored count, so 1 becomes 129, and the displayed ratio grows
// eightfold, from 33.00 to 264.00. The second click must bring back both the byte and the text.
TEST_F(FenetreActive, TickingAHalfStepBox) {
    Clique("CheckBoxAD7");
    EXPECT_EQ(form->ParamCourant.VitessesAD(7), 129);
    EXPECT_EQ(Texte("EditXAD7"), " 264.00");
    Clique("CheckBoxAD7");
    EXPECT_EQ(form->ParamCourant.VitessesAD(7), 1);
    EXPECT_EQ(Texte("EditXAD7"), " 33.00");
}

// With its box ticked, V1 is stored as 40 + 128 = 168 and counts for eight times less: row 7,
// whose count is 1, shows 40 / 8 = 5.00. Typing a count must therefore keep the 128 set by the
// box.
TEST_F(FenetreActive, V1CountWithItsBoxTickedUpdatesEveryRow) {
    Clique("CheckBoxAD1");
    Tape("EditV1AD", "40");
    EXPECT_EQ(form->ParamCourant.VitessesAD(1), 168);
    EXPECT_EQ(Texte("EditXAD7"), "  5.00");
    EXPECT_EQ(Texte("EditXAD1"), "  1.00");
    EXPECT_EQ(form->ParamCourant.VitessesDe(1), 33); // the other axis is left alone
    EXPECT_TRUE(erreurs.isEmpty());
}

// A typed count loses whatever lies above its low eight bits, without a message: 300 is stored as
// 300 - 256 = 44 and shown as 33 / 44 = 0.75. A typed 200 already contains the 128, yet with the
// box unticked it divides as a plain 200, which gives 0.17.
TEST_F(FenetreActive, AxisCountsKeepTheirLowBits) {
    struct Cas {
        const char* edit;
        const char* texte;
        // A lambda without captures converts to this plain function pointer, which lets one table
        // read different fields.
        int (*octet)(const BlocParametres&);
        int attendu;
        const char* affichage;
        const char* valeurAffichage;
    } cas[] = {
        {"EditV2AD", "200", [](const BlocParametres& b) { return int{b.VitessesAD(2)}; }, 200,
         "EditXAD2", "  0.17"},
        {"EditV2AD", "300", [](const BlocParametres& b) { return int{b.VitessesAD(2)}; }, 44,
         "EditXAD2", "  0.75"},
        {"EditV7De", "-1", [](const BlocParametres& b) { return int{b.VitessesDe(7)}; }, 255,
         "EditXDe7", "  0.13"},
        {"EditV2De", "12ab", [](const BlocParametres& b) { return int{b.VitessesDe(2)}; }, 12,
         "EditXDe2", "  2.75"},
    };
    for (const auto& c : cas) {
        Tape(c.edit, c.texte);
        EXPECT_EQ(c.octet(form->ParamCourant), c.attendu) << c.edit << ' ' << c.texte;
        EXPECT_EQ(Texte(c.affichage), c.valeurAffichage) << c.edit << ' ' << c.texte;
    }
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
}

// The zero is stored before the division faults, so the byte reads 0 while the text still shows
// the earlier 33.00.
TEST_F(FenetreActive, ZeroCountShowsTheDivisionFault) {
    Tape("EditV7AD", "0");
    EXPECT_EQ(erreurs, QStringList{"Division par zéro en virgule flottante."});
    EXPECT_EQ(form->ParamCourant.VitessesAD(7), 0);
    EXPECT_EQ(Texte("EditXAD7"), " 33.00");

    // In a V1 cascade the fault stops the later rows.
    erreurs.clear();
    // Row 7 still holds the 0 typed above, so both keys, giving 6 then 66, fault there after row 2
    // has been recomputed as 66 / 16 = 4.125.
    Tape("EditV1AD", "66"); // two keys, two runs of the cascade
    EXPECT_EQ(erreurs, QStringList(2, "Division par zéro en virgule flottante."));
    EXPECT_EQ(Texte("EditXAD2"), "  4.12"); // recomputed with V1 = 66
    EXPECT_EQ(Texte("EditXAD7"), " 33.00");
}

// An empty text or a lone minus sign also occurs halfway through typing a valid number, so such
// texts must neither raise a message nor change a value.
TEST_F(FenetreActive, TextsWithoutANumberLeaveTheFieldsAlone) {
    for (const char* edit :
         {"EditV2AD", "EditV1De", "EditV1Foc", "EditJeuAD", "EditMaintienFoc", "EditPasParTour",
          "EditDureeTour", "EditFrequenceQuartz", "EditV3De"}) {
        for (const char* texte : {"", "-", "abc"})
            Tape(edit, texte);
    }
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    BlocParametres attendu = BlocParametres::ParDefaut();
    // Comparing the whole block also catches a handler that writes into some other field.
    EXPECT_EQ(form->ParamCourant, attendu);
    EXPECT_EQ(form->PasParTour, 25600u);
    EXPECT_EQ(form->DureeTour, 598.36181640625f);
    EXPECT_EQ(Texte("EditXAD2"), "  2.06");
    EXPECT_EQ(Texte("EditPerPas"), "23.374");
}

// Values above 255 are clamped and the text is rewritten to match, while -1 stays as typed and is
// stored as its low eight bits, 255. The milliseconds are the byte times the default timer period
// of 0.708279 ms: 16 x 0.708279 = 11.33.
TEST_F(FenetreActive, FocusSpeedsClampAbove255) {
    struct Cas {
        const char* texte;
        const char* texteFinal;
        int octet;
        const char* ms;
    } cas[] = {
        {"300", "255", 255, "180.61"}, {"-1", "-1", 255, "180.61"}, {"16", "16", 16, " 11.33"}};
    for (const auto& c : cas) {
        Tape("EditV1Foc", c.texte);
        EXPECT_EQ(Texte("EditV1Foc"), c.texteFinal) << c.texte;
        EXPECT_EQ(form->ParamCourant.VitessesFoc(1), c.octet) << c.texte;
        EXPECT_EQ(Texte("EditMsFoc1"), c.ms) << c.texte;
    }
}

// These fields wrap at their own width: 65536 leaves 0 in sixteen bits, and 300 leaves 44 in
// eight. EditV3De is the exception, as it clamps 300 to 255 in both text and byte.
TEST_F(FenetreActive, DriveSettings) {
    struct Cas {
        const char* edit;
        const char* texte;
        const char* texteFinal;
        int (*champ)(const BlocParametres&);
        int attendu;
    } cas[] = {
        {"EditJeuAD", "65536", "65536", [](const BlocParametres& b) { return int{b.JeuAD()}; }, 0},
        {"EditJeuDe", "-1", "-1", [](const BlocParametres& b) { return int{b.JeuDe()}; }, 65535},
        {"EditPasParTranche", "65536", "65536",
         [](const BlocParametres& b) { return int{b.PasParTranche()}; }, 0},
        {"EditTranchePec", "256", "256",
         [](const BlocParametres& b) { return int{b.TranchesPec()}; }, 0},
        {"EditPwm0", "300", "300", [](const BlocParametres& b) { return int{b.Pwm(0)}; }, 44},
        {"EditPwm8", "12", "12", [](const BlocParametres& b) { return int{b.Pwm(8)}; }, 12},
        {"EditV3De", "300", "255", [](const BlocParametres& b) { return int{b.VitessesDe(3)}; },
         255},
        {"EditV3De", "-1", "-1", [](const BlocParametres& b) { return int{b.VitessesDe(3)}; }, 255},
        {"EditV3De", "200", "200", [](const BlocParametres& b) { return int{b.VitessesDe(3)}; },
         200},
    };
    for (const auto& c : cas) {
        Tape(c.edit, c.texte);
        EXPECT_EQ(Texte(c.edit), c.texteFinal) << c.edit << ' ' << c.texte;
        EXPECT_EQ(c.champ(form->ParamCourant), c.attendu) << c.edit << ' ' << c.texte;
    }
}

// The count is the width divided by 0.708279 ms, plus 0.5, truncated: 3.5 gives 4.94 and so 5. A
// width of 200 gives 282, which is 26 in eight bits. For -3.54 the sum is -4.498, truncated to -4
// and stored as 252. Reading "3,5" stops at the comma and keeps 3.
TEST_F(FenetreActive, FocusPulseWidthInMilliseconds) {
    struct Cas {
        const char* texte;
        int compte;
    } cas[] = {{"3.5", 5}, {"3", 4},    {"0.354", 0},  {"0.36", 1},
               {"3,5", 4}, {"200", 26}, {"-3.54", 252}};
    for (const auto& c : cas) {
        Tape("EditMaintienFoc", c.texte);
        EXPECT_EQ(form->ParamCourant.MaintienFoc(), c.compte) << c.texte;
    }
    // A zero period: the fault is shown and nothing is stored.
    Tape("EditPeriodeTimer", "0");
    Tape("EditMaintienFoc", "2");
    EXPECT_EQ(erreurs.last(), "Division par zéro en virgule flottante.");
    // 252 is what the last row of the table left behind, so reordering the rows changes this
    // value.
    EXPECT_EQ(form->ParamCourant.MaintienFoc(), 252);
}

TEST_F(FenetreActive, MechanicalSettings) {
    // Zero microsteps take the 1e8 fallback of CalculePeriodePas; times 1000 that is 1e11, whose
    // nearest float is 99999997952.
    Tape("EditPasParTour", "0");
    EXPECT_EQ(Texte("EditPerPas"), "99999997952.000");
    Tape("EditPasParTour", "  25600xyz");
    EXPECT_EQ(form->PasParTour, 25600u);
    EXPECT_EQ(Texte("EditPerPas"), "23.374");
    Tape("EditPasParTour", "11520");
    EXPECT_EQ(Texte("EditPerPas"), "51.941");

    // A new quartz frequency empties the text of the timer period but leaves the stored period and
    // the microstep period as they were.
    Tape("EditFrequenceQuartz", "20000000");
    EXPECT_EQ(form->FrequenceQuartz, 20000000u);
    EXPECT_EQ(Texte("EditPeriodeTimer"), "");
    EXPECT_EQ(form->ParamCourant.PeriodeTimer(), 708279u);
    EXPECT_EQ(Texte("EditPerPas"), "51.941");

    // The order of the rows matters: the empty text expects the period stored by the row before
    // it. Digits behind nineteen zeros do not count, hence the 0.
    struct Cas {
        QString texte;
        std::uint32_t periode;
    } periodes[] = {
        {"-1", 4294967295u}, {QString(19, '0') + "123", 0u}, {"708279", 708279u}, {"", 708279u}};
    for (const auto& c : periodes) {
        Tape("EditPeriodeTimer", c.texte);
        EXPECT_EQ(form->ParamCourant.PeriodeTimer(), c.periode) << c.texte.toStdString();
    }
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
}

TEST_F(FenetreActive, MicrostepPeriodOverflow) {
    // With one microstep per turn, the microstep period equals the turn period. 3e38 still fits a
    // float, whose largest value is about 3.4e38, but 3e38 x 1000 does not.
    Tape("EditPasParTour", "1");
    Tape("EditDureeTour", "3e38");
    EXPECT_EQ(erreurs, QStringList{"Débordement en virgule flottante."});
    // The period is stored before its text is made, so after the fault the two disagree.
    EXPECT_EQ(form->PeriodePas, 3e38f);
    EXPECT_EQ(Texte("EditPerPas"), "3000000.000"); // from "3e3", the last text that fitted
}
