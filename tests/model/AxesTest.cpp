// Two axes geared differently: every Dec figure from Dec's own mechanics, checked against
// values worked out here from teeth, motor steps, microsteps and transfer.
#include <gtest/gtest.h>

#include <cmath>

#include "model/BlocParametres.h"
#include "model/Formulaire.h"
#include "timing/RechercheTimer.h"

using namespace q7;

namespace {

constexpr double Jour = 86164.0905;
// RA: a 144-tooth wheel, 200-step motor, 32 microsteps, a 3:1 belt. Dec: a 100-tooth wheel,
// 200 steps, 16 microsteps, direct drive.
constexpr int DentsAD = 144, DentsDe = 100;
constexpr std::uint32_t PasAD = 200 * 32 * 3, PasDe = 200 * 16;

ReglagesMecaniques Monture() {
    ReglagesMecaniques r{16000000u, PasAD, static_cast<float>(Jour / DentsAD)};
    r.DonneDe({PasDe, static_cast<float>(Jour / DentsDe)});
    return r;
}
// One microstep of an axis in ns, and its angle on the sky in arc-seconds, from the teeth.
double MicropasNs(int dents, std::uint32_t pas) {
    return static_cast<double>(static_cast<float>(Jour / dents)) * 1e9 / pas;
}
double ArcsecMicropas(int dents, std::uint32_t pas) { return 1296000.0 / dents / pas; }

} // namespace

TEST(Axes, DecFollowsRaUntilGivenItsOwn) {
    ReglagesMecaniques r = ReglagesMecaniques::ParDefaut();
    EXPECT_FALSE(r.De);
    r.PasParTour = 12800;
    EXPECT_EQ(r.Mecanique(Axe::De).PasParTour, 12800u) << "geared like RA, Dec follows";
    r.DonneDe({3200u, 861.640930f});
    r.PasParTour = 25600;
    EXPECT_EQ(r.Mecanique(Axe::De).PasParTour, 3200u);
    r.DonneDe(r.Mecanique(Axe::AD));
    EXPECT_FALSE(r.De) << "RA's values make Dec geared like RA again";
}

TEST(Axes, SkyUnitsAndTargetsFromEachAxissMechanics) {
    BlocParametres b = BlocParametres::ParDefaut();
    b.SetPeriodeTimer(546750);
    const ResumeCiel c = CalculeResume(b, Monture());
    ASSERT_TRUE(c.Micropas(Axe::AD) && c.Micropas(Axe::De));
    // The worm period is a float: its rounding is the only difference with the teeth's value.
    EXPECT_NEAR(*c.Micropas(Axe::AD), ArcsecMicropas(DentsAD, PasAD), 1e-7);
    EXPECT_NEAR(*c.Micropas(Axe::De), ArcsecMicropas(DentsDe, PasDe), 1e-6);
    // V2 = 16 without half step: a microstep every 16 periods.
    const double sideral = 1296000.0 / Jour;
    for (auto [axe, dents, pas] : {std::tuple{Axe::AD, DentsAD, PasAD},
                                   std::tuple{Axe::De, DentsDe, PasDe}}) {
        const auto& v = (axe == Axe::AD ? c.AD : c.De)[2];
        ASSERT_TRUE(v);
        const double arcsecS = ArcsecMicropas(dents, pas) / (16 * 546750e-9);
        EXPECT_NEAR(v->arcsecS / arcsecS, 1, 1e-6);
        EXPECT_NEAR(v->sideral, arcsecS / sideral, 1e-6 * v->sideral);
    }
    // 90" of backlash: 192 microsteps on RA, 22 on Dec.
    EXPECT_EQ(JeuDepuisArcsec(90, c, Axe::AD), std::lround(90 / ArcsecMicropas(DentsAD, PasAD)));
    EXPECT_EQ(JeuDepuisArcsec(90, c, Axe::De), std::lround(90 / ArcsecMicropas(DentsDe, PasDe)));
    // 0.5x guiding on Dec at a period Dec tracks with 54 periods: the count nearest twice
    // that, on Dec's microstep (on RA's it would be 2 x 3.1).
    b.SetPeriodeTimer(4985329);
    const auto choix = VitesseDepuisFacteur(0.5, 4985329, CalculeResume(b, Monture()), Axe::De);
    ASSERT_TRUE(choix);
    EXPECT_FALSE(choix->demiPas);
    EXPECT_EQ(choix->compte, std::lround(MicropasNs(DentsDe, PasDe) / 4985329 / 0.5));
}

// A line applied: RA's V1 is the line's count; Dec's the count nearest its own microstep
// period, held only under 128 and within 0.05 % of sidereal.
TEST(Axes, ApplyingALineGivesDecItsOwnCount) {
    struct Cas {
        std::uint32_t P;
        bool tenu;
    } cas[] = {
        // Dec's microstep is 269262790.7 ns: 4930000 ns gives 54.62 periods, 55 is 0.70 % off.
        {4930000, false},
        // 2113000 ns: 127.43 periods, 127 is 0.34 % off.
        {2113000, false},
        // Below 2.1 million ns Dec would need 128 periods or more (492 here).
        {546750, false},
        // 4985329 ns: 54.011 periods, 54 is 0.02 % off.
        {4985329, true},
    };
    const double T = MicropasNs(DentsDe, PasDe);
    for (const auto& c : cas) {
        const LigneAppliquee a = AppliqueLigne(static_cast<std::int32_t>(c.P), 57, Monture());
        EXPECT_EQ(a.v1AD, 57);
        const double ideal = T / c.P;
        const long compte = std::min<long>(std::lround(ideal), 127);
        EXPECT_EQ(a.v1De, compte) << c.P;
        EXPECT_EQ(static_cast<bool>(a.verdictDe), c.tenu) << c.P << ": " << a.verdictDe.raison;
        if (ideal >= 127.5)
            EXPECT_NE(a.verdictDe.raison.find("<128"), std::string::npos) << a.verdictDe.raison;
        else if (!c.tenu)
            EXPECT_NE(a.verdictDe.raison.find("0.05%"), std::string::npos) << a.verdictDe.raison;
    }
    // Geared like RA, both take the line's count, as the list has always written it.
    const LigneAppliquee commeAD = AppliqueLigne(449490, 52, ReglagesMecaniques::ParDefaut());
    EXPECT_EQ(commeAD.v1De, 52);
    EXPECT_TRUE(commeAD.verdictDe);

    // Into the bytes: the half steps stay, the pulse width keeps its milliseconds.
    BlocParametres b = BlocParametres::ParDefaut();
    b.SetVitessesDe(1, 0x80 | 33);
    EXPECT_TRUE(AppliqueLigne(b, AppliqueLigne(4985329, 5, Monture())));
    EXPECT_EQ(b.PeriodeTimer(), 4985329u);
    EXPECT_EQ(b.VitessesAD(1), 5);
    EXPECT_EQ(b.VitessesDe(1), 0x80 | 54);
    EXPECT_EQ(b.MaintienFoc(), 1) << "3.54 ms is 0.71 periods of 4.99 ms";
}

TEST(Axes, V1ThatNoLongerTracksIsSaidWithItsError) {
    BlocParametres b = BlocParametres::ParDefaut(); // V1 = 33 at 708279 ns tracks the defaults
    EXPECT_TRUE(VerdictSuivi(b, ReglagesMecaniques::ParDefaut(), Axe::AD));
    EXPECT_TRUE(VerdictSuivi(b, ReglagesMecaniques::ParDefaut(), Axe::De));
    const Verdict de = VerdictSuivi(b, Monture(), Axe::De);
    ASSERT_FALSE(de);
    // 33 x 708279 ns against Dec's microstep.
    const double ecart = 33 * 708279.0 / MicropasNs(DentsDe, PasDe) - 1;
    char attendu[32];
    std::snprintf(attendu, sizeof attendu, "%+.3f%%", 100 * ecart);
    EXPECT_NE(de.raison.find(attendu), std::string::npos) << de.raison << " / " << attendu;
    // The summary says it on V1's row.
    const std::string resume = TexteResume(b, Monture());
    const auto ligne = resume.substr(resume.find("CielDe[1]"), resume.find("CielDe[2]") - resume.find("CielDe[1]"));
    EXPECT_NE(ligne.find(de.raison), std::string::npos) << ligne;
}
