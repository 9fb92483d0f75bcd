// From targets to a line: plan against a brute force over every line and every byte, with
// the rates worked out here from the mount's teeth, steps and microsteps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "model/Cibles.h"
#include "timing/Plan.h"

using namespace q7;

namespace {

// The guide's mount: a 144-tooth wheel, 200 steps x 32 microsteps x 3, a 16 MHz quartz.
ReglagesMecaniques Monture() {
    return {16000000u, 19200u, static_cast<float>(86164.0905 / 144)};
}
constexpr double Sideral = 1296000.0 / 86164.0905; // arc-seconds per second

Cible Lit(const char* texte) {
    std::string raison;
    const auto c = LitCible(texte, raison);
    EXPECT_TRUE(c) << texte << ": " << raison;
    return c.value_or(Cible{});
}

struct LigneBrute {
    int numero;
    std::uint32_t P;
};

// The lines of the search with the line numbers, from the search's own text.
std::vector<LigneBrute> Lignes(const ReglagesMecaniques& r) {
    std::vector<LigneBrute> l;
    int n = 0;
    for (const std::string& t : LignesRecherche(r.FrequenceQuartz, r.DureeTour, r.PasParTour))
        l.push_back({++n, static_cast<std::uint32_t>(std::stoul(t))});
    return l;
}

// An axis speed's factor of the sidereal rate: a pulse every c periods, a half-step pulse
// worth 8 microsteps, one microstep DureeTour / PasParTour seconds of tracking.
double Facteur(int c, bool demi, std::uint32_t P, const ReglagesMecaniques& r) {
    const double micropas = static_cast<double>(r.DureeTour) * 1e9 / r.PasParTour;
    return (demi ? 8 : 1) * micropas / (c * static_cast<double>(P));
}

// Whether some byte meets a speed target on a line, by trying them all.
bool Brute(double voulu, char sens, double tolerance, double unite, std::uint32_t P,
           const ReglagesMecaniques& r) {
    for (const bool demi : {false, true})
        for (int c = 1; c <= 127; ++c) {
            const double v = Facteur(c, demi, P, r) * unite;
            if ((sens == '=' && std::fabs(v / voulu - 1) <= tolerance) ||
                (sens == '>' && v >= voulu) || (sens == '<' && v <= voulu))
                return true;
        }
    return false;
}

} // namespace

TEST(Plan, LinesThatMeetEveryTargetAreTheBruteForcesBestFirst) {
    const ReglagesMecaniques r = Monture();
    const std::vector<Cible> cibles = {Lit("VitessesDe[2]=0.5x"), Lit("VitessesAD[7]>=1.5deg/s"),
                                       Lit("VitessesAD[2]=1.5x~0.2%")};
    Plan plan;
    ASSERT_FALSE(Planifie(BlocParametres::ParDefaut(), r, cibles, plan));
    std::set<int> attendues;
    for (const LigneBrute& l : Lignes(r))
        if (Brute(0.5, '=', 0.01, 1, l.P, r) && Brute(1.5, '>', 0, Sideral / 3600, l.P, r) &&
            Brute(1.5, '=', 0.002, 1, l.P, r))
            attendues.insert(l.numero);
    std::set<int> vues;
    for (const LignePlan& l : plan.lignes)
        vues.insert(l.numero);
    ASSERT_FALSE(attendues.empty());
    EXPECT_EQ(vues, attendues);
    EXPECT_TRUE(std::is_sorted(plan.lignes.begin(), plan.lignes.end(),
                               [](const auto& a, const auto& b) { return a.candidat.E < b.candidat.E; }));
    EXPECT_TRUE(plan.conflits.empty() && plan.compromis.empty());
    // Each target's byte meets it, and gives what the test computes.
    for (const LignePlan& l : plan.lignes)
        for (std::size_t k = 0; k < cibles.size(); ++k) {
            const Atteinte& a = l.atteintes[k];
            EXPECT_TRUE(a.atteinte) << l.numero << " " << cibles[k].texte;
            const double f = Facteur(a.octet & 0x7F, a.octet & 0x80, l.appliquee.P, r);
            const double v = cibles[k].unite == Unite::DegS ? f * Sideral / 3600 : f;
            EXPECT_NEAR(a.valeur / v, 1, 1e-6) << l.numero << " " << cibles[k].texte;
        }
}

// 0.5x guiding and 3 deg/s slewing cannot both be had on this mount: each target's limit on
// the period is the brute force's boundary, and the compromises miss one only.
TEST(Plan, ConflictsSayEachTargetsLimitOnThePeriod) {
    const ReglagesMecaniques r = Monture();
    const std::vector<Cible> cibles = {Lit("VitessesDe[2]=0.5x"), Lit("VitessesAD[7]>=3deg/s")};
    Plan plan;
    ASSERT_FALSE(Planifie(BlocParametres::ParDefaut(), r, cibles, plan));
    EXPECT_TRUE(plan.lignes.empty());
    std::uint32_t minGuidage = UINT32_MAX, maxRapide = 0;
    for (const LigneBrute& l : Lignes(r)) {
        if (Brute(0.5, '=', 0.01, 1, l.P, r)) minGuidage = std::min(minGuidage, l.P);
        if (Brute(3, '>', 0, Sideral / 3600, l.P, r)) maxRapide = std::max(maxRapide, l.P);
    }
    ASSERT_EQ(plan.conflits.size(), 2u);
    EXPECT_EQ(plan.conflits[0].cible, "VitessesDe[2]=0.5x");
    EXPECT_EQ(plan.conflits[0].periodeMin, minGuidage);
    EXPECT_FALSE(plan.conflits[0].periodeMax);
    EXPECT_EQ(plan.conflits[1].periodeMax, maxRapide);
    EXPECT_FALSE(plan.conflits[1].periodeMin);
    EXPECT_GT(minGuidage, maxRapide) << "the two limits cannot both be kept";
    ASSERT_FALSE(plan.compromis.empty());
    for (const LignePlan& l : plan.compromis)
        EXPECT_EQ(l.manques.size(), 1u) << l.numero;
    // The nearest miss first.
    for (std::size_t i = 1; i < plan.compromis.size(); ++i)
        EXPECT_LE(std::fabs(plan.compromis[i - 1].atteintes[plan.compromis[i - 1].manques[0]].ecart),
                  std::fabs(plan.compromis[i].atteintes[plan.compromis[i].manques[0]].ecart));
    const std::string texte = TextePlan(plan, cibles);
    EXPECT_NE(texte.find(std::to_string(minGuidage)), std::string::npos) << texte;
    EXPECT_NE(texte.find(std::to_string(maxRapide)), std::string::npos) << texte;
}

// Dec geared unlike RA: a line is kept only where Dec's own count tracks.
TEST(Plan, DecsOwnTrackingIsAnImplicitGoal) {
    ReglagesMecaniques r = Monture();
    r.DonneDe({200u * 64, static_cast<float>(86164.0905 / 120)});
    Plan plan;
    ASSERT_FALSE(Planifie(BlocParametres::ParDefaut(), r, {}, plan));
    const double micropasDe = static_cast<double>(r.De->DureeTour) * 1e9 / r.De->PasParTour;
    std::set<int> attendues;
    for (const LigneBrute& l : Lignes(r)) {
        const double n = std::floor(micropasDe / l.P + 0.5);
        if (n >= 1 && n < 128 && std::fabs(n * l.P / micropasDe - 1) <= 0.0005)
            attendues.insert(l.numero);
    }
    std::set<int> vues;
    for (const LignePlan& l : plan.lignes)
        vues.insert(l.numero);
    ASSERT_FALSE(attendues.empty());
    EXPECT_LT(attendues.size(), Lignes(r).size()) << "Dec's goal must leave lines out";
    EXPECT_EQ(vues, attendues);
    // The smallest RA error first, then Dec's tracking error.
    EXPECT_TRUE(std::is_sorted(plan.lignes.begin(), plan.lignes.end(), [](const auto& a, const auto& b) {
        return a.candidat.E < b.candidat.E ||
               (a.candidat.E == b.candidat.E && a.ecartDe < b.ecartDe);
    }));
}

TEST(Cibles, TheirTextsAndUnits) {
    struct Cas {
        const char* texte;
        bool lue;
        GenreCible genre;
        Unite unite;
        Sens sens;
        double valeur, tolerance;
    } cas[] = {
        {"VitessesDe[2]=0.5x", true, GenreCible::VitesseAxe, Unite::Sideral, Sens::Egal, 0.5, 0.01},
        {"VitessesAD[7]>=3deg/s", true, GenreCible::VitesseAxe, Unite::DegS, Sens::AuMoins, 3, 0.01},
        {"VitessesDe[7]=1\u00b0/s", true, GenreCible::VitesseAxe, Unite::DegS, Sens::Egal, 1, 0.01},
        {"VitessesAD[2]=22.5\"/s~3%", true, GenreCible::VitesseAxe, Unite::ArcsecS, Sens::Egal, 22.5, 0.03},
        {"VitessesAD[2]<=20arcsec/s", true, GenreCible::VitesseAxe, Unite::ArcsecS, Sens::AuPlus, 20, 0.01},
        {"VitessesFoc[7]=1ms", true, GenreCible::VitesseFoc, Unite::Ms, Sens::Egal, 1, 0.01},
        {"VitessesFoc[1]>=50Hz", true, GenreCible::VitesseFoc, Unite::Hz, Sens::AuMoins, 50, 0.01},
        {"MaintienFoc=2ms", true, GenreCible::Maintien, Unite::Ms, Sens::Egal, 2, 0.01},
        {"JeuDe=90arcsec", true, GenreCible::Jeu, Unite::Arcsec, Sens::Egal, 90, 0.01},
        {"JeuAD=0arcsec", true, GenreCible::Jeu, Unite::Arcsec, Sens::Egal, 0, 0.01},
        // The point only, whatever the language; a unit of the field's own; no sign, no zero speed.
        {"VitessesDe[2]=0,5x", false, {}, {}, {}, 0, 0},
        {"VitessesDe[2]=0.5", false, {}, {}, {}, 0, 0},
        {"VitessesDe[2]=0.5ms", false, {}, {}, {}, 0, 0},
        {"MaintienFoc=2Hz", false, {}, {}, {}, 0, 0},
        {"VitessesDe[3]=1x", false, {}, {}, {}, 0, 0},
        {"VitessesDe[2]=-1x", false, {}, {}, {}, 0, 0},
        {"VitessesDe[2]=0x", false, {}, {}, {}, 0, 0},
        {"VitessesDe[2]=4.9e-324x", false, {}, {}, {}, 0, 0},
        {"VitessesDe[2]>=1x~2%", false, {}, {}, {}, 0, 0},
        {"Pwm[2]=1x", false, {}, {}, {}, 0, 0},
    };
    for (const auto& c : cas) {
        std::string raison;
        const auto lu = LitCible(c.texte, raison);
        ASSERT_EQ(lu.has_value(), c.lue) << c.texte << ": " << raison;
        if (!lu) {
            EXPECT_FALSE(raison.empty()) << c.texte;
            continue;
        }
        EXPECT_EQ(lu->genre, c.genre) << c.texte;
        EXPECT_EQ(lu->unite, c.unite) << c.texte;
        EXPECT_EQ(lu->sens, c.sens) << c.texte;
        EXPECT_EQ(lu->valeur, c.valeur) << c.texte;
        EXPECT_DOUBLE_EQ(lu->tolerance, c.tolerance) << c.texte;
    }
}

// A target no byte comes near is said with a bounded error, never with hundreds of digits.
TEST(Cibles, AMissIsSaidInFewCharacters) {
    BlocParametres b = BlocParametres::ParDefaut();
    const ResumeCiel r = CalculeResume(b, ReglagesMecaniques::ParDefaut());
    const Cible c = Lit("VitessesAD[2]=1e-300x");
    const auto a = AtteintCible(c, b.PeriodeTimer(), r);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->atteinte);
    EXPECT_EQ(a->octet, 127u);
    EXPECT_LT(TexteAtteinte(c, *a).size(), 60u) << TexteAtteinte(c, *a);
    // And a met one without a negative zero.
    const Cible juste = Lit("VitessesAD[6]=264x");
    EXPECT_EQ(TexteAtteinte(juste, *AtteintCible(juste, b.PeriodeTimer(), r)),
              "1/2 : 264.00x (écart +0.00%)");
}

// A target dialog's number alone is in its field's first unit, and gives what the same
// target with the unit written gives.
TEST(Cibles, ANumberAloneTakesTheFieldsFirstUnit) {
    const BlocParametres b = BlocParametres::ParDefaut();
    const ResumeCiel r = CalculeResume(b, Monture());
    const struct {
        const char* champ;
        const char* seul;
        const char* avecUnite;
    } cas[] = {
        {"VitessesDe[2]", "0.5", "VitessesDe[2]=0.5x"},
        {"VitessesAD[7]", "7.5\"/s", "VitessesAD[7]=7.5\"/s"},
        {"VitessesFoc[7]", "2", "VitessesFoc[7]=2ms"},
        {"VitessesFoc[1]", "50Hz", "VitessesFoc[1]=50Hz"},
        {"JeuAD", "90", "JeuAD=90arcsec"},
        {"MaintienFoc", "3", "MaintienFoc=3ms"},
    };
    for (const auto& c : cas) {
        const auto donne = AtteintTexte(c.champ, c.seul, b.PeriodeTimer(), r);
        const Cible attendue = Lit(c.avecUnite);
        const auto attendu = AtteintCible(attendue, b.PeriodeTimer(), r);
        ASSERT_TRUE(donne && attendu) << c.champ << " " << c.seul;
        EXPECT_EQ(donne->cible.unite, attendue.unite) << c.seul;
        EXPECT_EQ(donne->atteinte.octet, attendu->octet) << c.seul;
        EXPECT_EQ(TexteAtteinte(donne->cible, donne->atteinte), TexteAtteinte(attendue, *attendu));
    }
    // No number, a comma, a unit of another kind: nothing to apply.
    for (const char* t : {"abc", "0,5", "2ms"})
        EXPECT_FALSE(AtteintTexte("VitessesAD[2]", t, b.PeriodeTimer(), r)) << t;
}
