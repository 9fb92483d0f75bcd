// The timer period search, to the last digit, and the texts of an applied line.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/VirguleFlottante.h"
#include "timing/RechercheTimer.h"

using namespace q7;

namespace {

constexpr std::uint32_t Quartz = 14745600;
constexpr float Duree = 598.36181640625f;
constexpr std::uint32_t Pas = 25600;

Faute FauteDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErreurVirgule& e) {
        return e.faute();
    }
    ADD_FAILURE() << "no fault";
    return Faute::Debordement;
}

} // namespace

TEST(RechercheTimer, DefaultQuantities) {
    const auto prep = PrepareRecherche(Quartz, Duree, Pas);
    EXPECT_EQ(prep.q, 271.26736450195312f);
    EXPECT_EQ(prep.T, 23373508.0f);
    EXPECT_EQ(prep.N, 86164u);
    EXPECT_EQ(prep.pmin, 1106);
}

TEST(RechercheTimer, DefaultListBestFirst) {
    const auto lignes = LignesRecherche(Quartz, Duree, Pas);
    ASSERT_EQ(lignes.size(), 293u);
    const char* debut[] = {
        "  449490 1.15e-06   1657 X  52  416X", "  898980 1.15e-06   3314 X  26  208X",
        " 1797960 1.15e-06   6628 X  13  104X", " 5843370 1.15e-06  21541 X   4  32X",
        " 1230197 1.05e-05   4535 X  19  152X", " 4674750 1.05e-05  17233 X   5  40X",
        "  303548 1.28e-05   1119 X  77  616X", "  708279 1.28e-05   2611 X  33  264X",
        " 1113010 1.28e-05   4103 X  21  168X", " 2124837 1.28e-05   7833 X  11  88X",
        " 3339030 1.28e-05  12309 X   7  56X",  " 7791070 1.28e-05  28721 X   3  24X",
    };
    for (std::size_t i = 0; i < std::size(debut); ++i)
        EXPECT_EQ(lignes[i], debut[i]) << i;
    EXPECT_EQ(lignes.back(), " 2125922 4.98e-04   7837 X  11  88X");
}

TEST(RechercheTimer, InsertionPositionsKeepAscendingErrorsWithTiesFirst) {
    std::vector<Candidat> liste;
    const auto bilan = ParcourtCandidats(
        PrepareRecherche(Quartz, Duree, Pas), [&](std::size_t pos, const Candidat& c) {
            liste.insert(liste.begin() + static_cast<long>(pos), c);
        });
    EXPECT_EQ(bilan.essayes, 32000 - 1106);
    EXPECT_EQ(bilan.acceptes, 293);
    for (std::size_t i = 1; i < liste.size(); ++i) {
        ASSERT_LE(liste[i - 1].E, liste[i].E) << i;
        if (liste[i - 1].E == liste[i].E) {
            EXPECT_LT(liste[i - 1].p, liste[i].p) << i;
        }
    }
    EXPECT_NEAR(liste[7].E, 1.2752575e-05, 1e-12);
}

TEST(RechercheTimer, CountLimitExcludesCandidates) {
    const auto prep = PrepareRecherche(Quartz, Duree, 11520);
    EXPECT_EQ(prep.T, 51941128.0f);
    EXPECT_EQ(prep.N, 191476u);
    std::vector<Candidat> liste;
    const auto bilan =
        ParcourtCandidats(prep, [&](std::size_t, const Candidat& c) { liste.push_back(c); });
    EXPECT_EQ(bilan.exclusParCompte, 66);
    EXPECT_TRUE(
        std::none_of(liste.begin(), liste.end(), [](const Candidat& c) { return c.p == 1133; }));
    EXPECT_TRUE(
        std::all_of(liste.begin(), liste.end(), [](const Candidat& c) { return c.l < 128; }));
}

TEST(RechercheTimer, EmptyListsAreNotFaults) {
    struct Cas {
        const char* pourquoi;
        std::uint32_t quartz;
        float duree;
        std::uint32_t pas;
    } cas[] = {
        {"q = 1e10: every error is 1", 0, Duree, Pas},
        {"negative worm period", Quartz, -Duree, Pas},
        {"pmin >= 32000: no candidate", 1000, Duree, Pas},
        // Under 6.7 kHz the counts of a negative period wrap to huge or negative values:
        // l = -999999986 at p = 1 once gave a line (and 8 x l overflowed).
        {"negative period, slow quartz", 1000, -4e6f, 1},
        {"negative period, 6 kHz", 6000, -4e6f, 1},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LignesRecherche(c.quartz, c.duree, c.pas), std::vector<std::string>{})
            << c.pourquoi;
}

TEST(RechercheTimer, CountTextsWrapLikeThe32BitOnes) {
    EXPECT_EQ(TexteVmax(-999999986), "589934704");
    EXPECT_EQ(TexteVmax(0x7FFFFFFF), "-8");
    // Every listed count is one to 127 interrupts.
    for (std::uint32_t quartz : {1000u, 5000u, 20000u, 14745600u})
        for (float duree : {-4e6f, -598.0f, 598.36181640625f})
            for (const auto& ligne : LignesRecherche(quartz, duree, 1)) {
                const auto c = AnalyseLigne(ligne);
                ASSERT_TRUE(c) << ligne;
                EXPECT_GE(c->l, 1) << ligne;
                EXPECT_LT(c->l, 128) << ligne;
            }
}

TEST(RechercheTimer, FaultsAtTheirStep) {
    // Preparation faults: nothing has reached the list yet.
    EXPECT_EQ(FauteDe([] { PrepareRecherche(Quartz, Duree, 0); }), Faute::DivisionParZero);
    EXPECT_EQ(FauteDe([] { PrepareRecherche(Quartz, 0.0f, 0); }), Faute::OperationIncorrecte);
    EXPECT_EQ(FauteDe([] { PrepareRecherche(Quartz, 3e38f, 1); }), Faute::Debordement);
    EXPECT_EQ(FauteDe([] { PrepareRecherche(Quartz, 1e21f, 1); }), Faute::OperationIncorrecte);

    // T = 0 passes the preparation and fails on the first candidate (0 / 0).
    const auto prep = PrepareRecherche(Quartz, 0.0f, Pas);
    int inseres = 0;
    EXPECT_EQ(
        FauteDe([&] { ParcourtCandidats(prep, [&](std::size_t, const Candidat&) { ++inseres; }); }),
        Faute::OperationIncorrecte);
    EXPECT_EQ(inseres, 0);
}

TEST(RechercheTimer, AppliedLineTexts) {
    struct Cas {
        std::size_t ligne;
        std::int32_t P, l;
        const char *erreur, *vmax, *periodeMax;
    } cas[] = {
        {7, 708279, 33, "1.28e-05", "264", "180.61"},
        {0, 449490, 52, "1.15e-06", "416", "114.62"},
        {3, 5843370, 4, "1.15e-06", "32", "1490.06"},
    };
    const auto lignes = LignesRecherche(Quartz, Duree, Pas);
    for (const auto& c : cas) {
        const auto choisie = AnalyseLigne(lignes[c.ligne]);
        ASSERT_TRUE(choisie) << lignes[c.ligne];
        EXPECT_EQ(choisie->P, c.P);
        EXPECT_EQ(choisie->l, c.l);
        EXPECT_EQ(TexteErreur(choisie->E), c.erreur);
        EXPECT_EQ(TexteVmax(choisie->l), c.vmax);
        EXPECT_EQ(TextePeriodeMax(static_cast<std::uint32_t>(choisie->P)), c.periodeMax);
    }
    EXPECT_FALSE(AnalyseLigne(""));
    EXPECT_FALSE(AnalyseLigne("  708279 1.28e-05   2611   33"));
}
