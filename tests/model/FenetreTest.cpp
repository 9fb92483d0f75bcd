// The window's handlers on controls kept in maps, as the page keeps them: what the Qt window
// and the page both run.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/Conversions.h"
#include "model/Fenetre.h"

using namespace q7;

namespace {

// Stands in for a window: it stores what the boxes show and passes each change to the handlers in
// g. The handlers work on this object's own fields, so a test types into a box and then reads bloc
// or reglages. g is declared last because it is built from the other members, which must exist
// before it.
struct Fenetre : CasesFenetre {
    BlocParametres bloc = BlocParametres::ParDefaut();
    ReglagesMecaniques reglages = ReglagesMecaniques::ParDefaut();
    float periodePas = 0;
    std::array<bool, 2> suivi{};
    Verdict ligneDe;
    bool rafraichit = false;
    // Mutable because the const readers use operator[], which adds a missing id: a box never
    // written reads as an empty text, or as not ticked.
    mutable std::map<std::string, std::string> textes;
    mutable std::map<std::string, bool> coches;
    std::map<std::string, std::string> marques;
    GestionnairesFenetre g{{bloc, reglages.FrequenceQuartz, reglages.PasParTour,
                            reglages.DureeTour, periodePas, reglages.De, suivi, ligneDe,
                            rafraichit},
                           *this};

    std::string Texte(const std::string& id) const override { return textes[id]; }
    bool Cochee(const std::string& id) const override { return coches[id]; }
    // The text is stored before the handler runs, since the handler reads it back through Texte.
    // It runs even if the text is the same as before.
    void Notifie(const std::string& id, const std::string& texte) override {
        textes[id] = texte;
        g.Change(id);
    }
    // An equal text raises no handler, unlike Notifie.
    void Compare(const std::string& id, const std::string& texte) override {
        if (textes[id] != texte) Notifie(id, texte);
    }
    void Coche(const std::string& id, bool etat) override {
        if (coches[id] == etat) return;
        coches[id] = etat;
        g.Change(id);
    }
    // Only stores the text: no handler runs for what is merely displayed.
    void Affiche(const std::string& id, const std::string& texte) override { textes[id] = texte; }
    // A held verdict writes an empty reason, which wipes the one left by an earlier text.
    void Marque(const std::string& id, const Verdict& v) override {
        marques[id] = v ? std::string() : v.raison;
    }
    // A user's typing: the text, then its handler.
    void Tape(const std::string& id, const std::string& texte) { Notifie(id, texte); }
    // Empty reasons are skipped, so an empty result means that no box is marked. The map keeps the
    // ids sorted, which gives a failure message a stable order.
    std::string Marques() const {
        std::string m;
        for (const auto& [id, raison] : marques)
            if (!raison.empty()) m += id + ": " + raison + "\n";
        return m;
    }
};

} // namespace

// Open shows a project through the refresh; saving it again must give the same bytes.
TEST(Fenetre, RefreshGivesBackEveryByteOfTheBlock) {
    struct Cas {
        const char* nom;
        void (*prepare)(BlocParametres&);
    };
    const Cas cas[] = {
        {"defaults", [](BlocParametres&) {}},
        {"half steps and extreme counts",
         [](BlocParametres& b) {
             for (int n = 1; n <= 7; ++n) {
                 b.SetVitessesAD(n, static_cast<std::uint8_t>(DemiPas | (n == 1 ? 127 : n)));
                 // Not each n is a speed on Dec: byte 3, for one, is its acceleration time, which
                 // the next case sets.
                 if (EstVitesseAxe(Axe::De, n))
                     b.SetVitessesDe(n, static_cast<std::uint8_t>(n % 2 ? DemiPas | 1 : 127));
                 b.SetVitessesFoc(n, static_cast<std::uint8_t>(n % 2 ? 255 : 0));
             }
         }},
        {"Dec's acceleration time, PWM, backlash, PEC, another period",
         [](BlocParametres& b) {
             b.SetVitessesDe(3, 255);
             // The largest value is 8 * 31 = 248, so the nine bytes fit and all differ, and a swap
             // between two of them would show.
             for (int n = 0; n <= 8; ++n)
                 b.SetPwm(n, static_cast<std::uint8_t>(n * 31));
             b.SetJeuAD(65535);
             b.SetJeuDe(1);
             b.SetPasParTranche(65535);
             b.SetTranchesPec(255);
             // The pulse width is shown in milliseconds and read back as a count of periods, so
             // the pair must survive the rounding of the display: 10 periods of 354000 ns are 3.54
             // ms exactly.
             b.SetPeriodeTimer(354000);
             b.SetMaintienFoc(10);
         }},
    };
    for (const Cas& c : cas) {
        // A new window for each case starts from the default block, so the bytes that prepare
        // changed can only get into f.bloc through the handlers.
        Fenetre f;
        BlocParametres attendu = BlocParametres::ParDefaut();
        c.prepare(attendu);
        f.g.AfficheParametres(attendu);
        EXPECT_EQ(f.bloc, attendu) << c.nom;
        EXPECT_EQ(f.Marques(), "") << c.nom;
    }
}

TEST(Fenetre, DecFollowsRasBoxesUntilTypedApart) {
    Fenetre f;
    f.g.AfficheParametres(f.bloc);
    f.Tape("EditPasParTour", "12800");
    EXPECT_EQ(f.textes["EditPasParTourDe"], "12800") << "geared like RA, Dec's box follows";
    EXPECT_FALSE(f.reglages.De);
    f.Tape("EditPasParTourDe", "3200");
    ASSERT_TRUE(f.reglages.De);
    EXPECT_EQ(f.reglages.De->PasParTour, 3200u);
    f.Tape("EditPasParTour", "25600");
    EXPECT_EQ(f.textes["EditPasParTourDe"], "3200") << "geared apart, Dec keeps its own";
    // The comparison is with RA's present value, 25600, not with the 12800 that Dec last followed.
    f.Tape("EditPasParTourDe", "25600");
    EXPECT_FALSE(f.reglages.De) << "RA's values again: geared like RA";
    // Dec's tracking is checked against its own gearing once it changed.
    f.Tape("EditPasParTourDe", "400");
    // With 400 steps against RA's 25600, a microstep of Dec lasts 64 times as long for the same
    // worm period, while its V1 has not changed: it no longer tracks, and RA's still does.
    EXPECT_NE(f.marques["EditV1De"], "");
    EXPECT_EQ(f.marques["EditV1AD"], "");
}

// A target's byte reaches the block through its boxes, half step included.
TEST(Fenetre, TargetsAreTypedIntoTheirBoxes) {
    Fenetre f;
    f.g.AfficheParametres(f.bloc);
    Cible vitesse;
    vitesse.genre = GenreCible::VitesseAxe;
    vitesse.axe = Axe::De;
    vitesse.n = 2;
    // One byte goes to two boxes, the count to the text and the half step to the tick. Reading the
    // block back checks that their handlers together rebuild the same byte.
    f.g.EcritCible(vitesse, DemiPas | 5);
    EXPECT_EQ(f.textes["EditV2De"], "5");
    EXPECT_TRUE(f.coches["CheckBoxDe2"]);
    EXPECT_EQ(f.bloc.VitessesDe(2), DemiPas | 5);
    Cible maintien;
    maintien.genre = GenreCible::Maintien;
    // The target is a count of periods but its box is in milliseconds, so 200 has to come back
    // unchanged from the conversion both ways.
    f.g.EcritCible(maintien, 200);
    EXPECT_EQ(f.bloc.MaintienFoc(), 200);
    // front() is undefined on an empty string, so the test must stop here if nothing was typed.
    ASSERT_FALSE(f.textes["EditMaintienFoc"].empty());
    EXPECT_NE(f.textes["EditMaintienFoc"].front(), ' ') << "typed without the display's padding";
    EXPECT_EQ(f.Marques(), "");
}
