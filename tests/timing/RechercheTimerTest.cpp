// The timer period search, to the last digit, and the texts of an applied line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <tuple>

#include "model/VirguleFlottante.h"
#include "timing/RechercheTimer.h"

using namespace q7;

namespace {

constexpr std::uint32_t Quartz = 14745600;
constexpr float Duree = 598.36181640625f;
constexpr std::uint32_t Pas = 25600;

// Returns the fault f raises. If none comes, ADD_FAILURE has already failed the test, and the
// value returned after it merely lets the remaining checks run.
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
    // q is 4e9 / Quartz, in nanoseconds, and T is the microstep period Duree / Pas in nanoseconds,
    // kept as a float. N is T / q to the nearest integer: 86164.1 gives 86164 here, and 191475.8
    // gives 191476 for 11520 steps.
    const auto prep = PrepareRecherche(Quartz, Duree, Pas);
    EXPECT_EQ(prep.q, 271.26736450195312f);
    EXPECT_EQ(prep.T, 23373508.0f);
    EXPECT_EQ(prep.N, 86164u);
    EXPECT_EQ(prep.pmin, 1106);
}

TEST(RechercheTimer, DefaultListBestFirst) {
    const auto lignes = LignesRecherche(Quartz, Duree, Pas);
    ASSERT_EQ(lignes.size(), 293u);
    // A line holds the period P in ns, its error, p, the count l and 8 x l. For p = 2611 and l =
    // 33, P is 2611 x 271.267 = 708279 and the error is |33 x 2611 x q - T| / T = 1.28e-05. The
    // first four lines tie because p x l is 86164 in each; they are then in ascending p.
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
    // pos refers to the list as it stands after the earlier insertions, so the callback has to
    // insert every candidate at once and in order for later positions to be right.
    const auto bilan = ParcourtCandidats(
        PrepareRecherche(Quartz, Duree, Pas), [&](std::size_t pos, const Candidat& c) {
            liste.insert(liste.begin() + static_cast<long>(pos), c);
        });
    // One candidate is tried for each p from pmin up to 31999.
    EXPECT_EQ(bilan.essayes, 32000 - 1106);
    EXPECT_EQ(bilan.acceptes, 293);
    for (std::size_t i = 1; i < liste.size(); ++i) {
        ASSERT_LE(liste[i - 1].E, liste[i].E) << i;
        // Exact equality of doubles is intended: candidates with the same product p x l must get
        // the same error, and the smaller p must come first.
        if (liste[i - 1].E == liste[i].E) {
            EXPECT_LT(liste[i - 1].p, liste[i].p) << i;
        }
    }
    // Index 7 is the line with p = 2611 and l = 33, here with its error before rounding to three
    // digits.
    EXPECT_NEAR(liste[7].E, 1.2752575e-05, 1e-12);
}

TEST(RechercheTimer, CountLimitExcludesCandidates) {
    const auto prep = PrepareRecherche(Quartz, Duree, 11520);
    EXPECT_EQ(prep.T, 51941128.0f);
    EXPECT_EQ(prep.N, 191476u);
    std::vector<Candidat> liste;
    // Candidates are appended in walking order and the position is ignored, since the checks below
    // look at membership alone.
    const auto bilan =
        ParcourtCandidats(prep, [&](std::size_t, const Candidat& c) { liste.push_back(c); });
    EXPECT_EQ(bilan.exclusParCompte, 66);
    // p = 1133 fits well, as 1133 x 169 = 191477 is an error of about 6e-06, but its count of 169
    // is not below 128.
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
    // A fault would escape LignesRecherche and fail the test, so each row shows both that nothing
    // is listed and that nothing is thrown.
    for (const auto& c : cas)
        EXPECT_EQ(LignesRecherche(c.quartz, c.duree, c.pas), std::vector<std::string>{})
            << c.pourquoi;
}

TEST(RechercheTimer, CountTextsWrapLikeThe32BitOnes) {
    // The text is 8 x l reduced to a signed 32-bit value. 8 x -999999986 = -7999999888, and adding
    // 2 x 2^32 gives 589934704; 8 x 0x7FFFFFFF is 4 x 2^32 - 8, hence -8.
    EXPECT_EQ(TexteVmax(-999999986), "589934704");
    EXPECT_EQ(TexteVmax(0x7FFFFFFF), "-8");
    // Every listed count is one to 127 interrupts.
    for (std::uint32_t quartz : {1000u, 5000u, 20000u, 14745600u})
        for (float duree : {-4e6f, -598.0f, 598.36181640625f})
            for (const auto& ligne : LignesRecherche(quartz, duree, 1)) {
                // The count is read back from the text of the line, so this also checks that
                // AnalyseLigne accepts every line the search writes for these inputs.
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
    // vmax is 8 x l, and periodeMax is 255 periods in milliseconds: 255 x 708279 ns = 180.61 ms.
    // ligne is the index in the sorted list, so a change in the sort order breaks these rows too.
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
    // The same figures without their X marks are refused: the layout of the line counts, not just
    // its numbers.
    EXPECT_FALSE(AnalyseLigne("  708279 1.28e-05   2611   33"));
}

namespace {

// Everything a walk reports: each insertion, the counts, and the fault that ended it.
struct Trace {
    // Kept in the order of the calls, with the position, the text and the unrounded error, so two
    // walks match only if they insert the same lines at the same places in the same sequence.
    std::vector<std::tuple<std::size_t, std::string, double>> insertions;
    int essayes = 0, acceptes = 0, exclus = 0;
    std::optional<Faute> faute;
    bool operator==(const Trace&) const = default;
};

// Records one walk. When the walk throws, it returns no counts, so the three totals stay 0 in the
// trace; the insertions made before the fault are kept and still compared.
template <class Parcours> Trace Trace_(Parcours parcours, const PreparationRecherche& prep) {
    Trace t;
    try {
        const auto b = parcours(prep, [&](std::size_t pos, const Candidat& c) {
            t.insertions.emplace_back(pos, c.ligne, c.E);
        });
        t.essayes = b.essayes;
        t.acceptes = b.acceptes;
        t.exclus = b.exclusParCompte;
    } catch (const ErreurVirgule& e) {
        t.faute = e.faute();
    }
    return t;
}

} // namespace

// The fast walk decides most candidates in plain doubles: over random mounts, realistic
// and wild, it reports exactly what the all-extended walk reports, faults included.
TEST(RechercheTimer, FastWalkMatchesTheExactOne) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may give other values with another one, which is why the totals at the end are compared with
    // loose lower bounds.
    std::mt19937_64 alea(0xC0F1607);
    auto uniforme = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(alea);
    };
    // Draws evenly on a logarithmic scale, so that each power of ten is equally likely; a plain
    // uniform draw up to 4e9 would hardly ever give a small value.
    auto logUniforme = [&](double a, double b) {
        return std::exp(uniforme(std::log(a), std::log(b)));
    };
    int mounts = 0, lignes = 0, fautesParcours = 0, fautesPreparation = 0;
    for (int i = 0; i < 10000; ++i) {
        std::uint32_t quartz, pas;
        float duree;
        switch (i % 5) {
        case 0:
        case 1: // a real mount
            quartz = static_cast<std::uint32_t>(uniforme(2e6, 4e7));
            duree = static_cast<float>(uniforme(60, 3000));
            pas = static_cast<std::uint32_t>(logUniforme(1000, 4e6));
            break;
        case 2: // anything
            // The upper bound of 4.29e9 stays below 2^32 = 4294967296, because converting a larger
            // double to a 32-bit unsigned integer would be undefined.
            quartz = static_cast<std::uint32_t>(logUniforme(1, 4.29e9));
            duree = static_cast<float>(logUniforme(1e-6, 1e8) * (alea() % 2 ? 1 : -1));
            pas = static_cast<std::uint32_t>(logUniforme(1, 4.29e9));
            break;
        case 3: // slow quartz, negative periods: wrapped counts
            quartz = static_cast<std::uint32_t>(uniforme(100, 7000));
            duree = static_cast<float>(-logUniforme(1, 1e7));
            pas = static_cast<std::uint32_t>(logUniforme(1, 1000));
            break;
        default: // zero, infinite and NaN corners
            // The zeros are drawn independently, so they also meet: a duration of 0 with 0 steps
            // gives 0 / 0, while one of 598.36 with 0 steps gives a division by zero.
            quartz = alea() % 3 ? static_cast<std::uint32_t>(uniforme(1e6, 4e7)) : 0;
            duree = std::array<float, 4>{0.0f, -0.0f, 1e30f, 598.36181640625f}[alea() % 4];
            pas = alea() % 4 ? static_cast<std::uint32_t>(logUniforme(1, 1e6)) : 0;
            break;
        }
        PreparationRecherche prep;
        try {
            prep = PrepareRecherche(quartz, duree, pas);
        } catch (const ErreurVirgule&) {
            ++fautesPreparation; // before any walk: the same for both
            continue;
        }
        // Both walks start from the same preparation, so a difference can come from the walks
        // alone.
        const Trace rapide = Trace_(ParcourtCandidats, prep),
                    exacte = Trace_(ParcourtCandidatsExact, prep);
        ASSERT_EQ(rapide, exacte) << "quartz " << quartz << ", worm " << duree << ", steps " << pas;
        ++mounts;
        lignes += static_cast<int>(exacte.insertions.size());
        if (exacte.faute) ++fautesParcours;
    }
    // Mounts built to sit on the bounds: q = 10 ns, T = 320000 ns puts p = 31984, l = 1 at
    // an error of exactly 0.0005 (accepted); T = 465000 ns puts N / p = 1.5 exactly at
    // p = 31000 (not accepted: its error is 0.33).
    struct Bord {
        std::uint32_t quartz;
        float duree;
        std::uint32_t pas;
        const char* ligne;
    } bords[] = {
        {400000000, 320.0f, 1000000, "  319840 5.00e-04  31984 X   1   8X"},
        {400000000, 465.0f, 1000000, nullptr},
    };
    for (const auto& b : bords) {
        const auto prep = PrepareRecherche(b.quartz, b.duree, b.pas);
        const Trace rapide = Trace_(ParcourtCandidats, prep),
                    exacte = Trace_(ParcourtCandidatsExact, prep);
        EXPECT_EQ(rapide, exacte) << b.duree;
        // Without an expected line, the row checks just that the two walks agree.
        if (b.ligne == nullptr) continue;
        EXPECT_TRUE(std::any_of(exacte.insertions.begin(), exacte.insertions.end(),
                                [&](const auto& i) { return std::get<1>(i) == b.ligne; }))
            << b.ligne;
    }
    // The mounts reached long lists and every kind of fault.
    EXPECT_GT(lignes, 200000);
    EXPECT_GT(fautesParcours, 50);
    EXPECT_GT(fautesPreparation, 50);
    EXPECT_GT(mounts, 8000);
}
