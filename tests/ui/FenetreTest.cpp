// Start-up, first activation, refresh and the window's layout as a person meets it.
#include "Fenetre.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "model/BlocParametres.h"
#include "model/VirguleFlottante.h"
#include "ui/Logo.h"

using q7::BlocParametres;

namespace {

// Pairs an edit's object name with the exact text it must hold; the comparison is on the whole
// string, so padding counts.
struct TexteAttendu {
    const char* nom;
    const char* texte;
};

// Expected after the first activation, not before it. Leading blanks are part of the value:
// EditXAD1 holds "  1.00" while EditXDe1 holds "1.00", and the three edits at the end hold a
// single space rather than nothing.
const TexteAttendu TextesDemarrage[] = {
    {"EditFrequenceQuartz", "14745600"},
    {"EditDureeTour", "598.361816"},
    {"EditPasParTour", "25600"},
    {"EditPeriodeTimer", "708279"},
    {"EditJeuAD", "100"},
    {"EditJeuDe", "100"},
    {"EditPasParTranche", "45"},
    {"EditTranchePec", "0"},
    {"EditMaintienFoc", "  3.54"},
    {"EditPerPas", "23.374"},
    {"EditV3De", "8"},
    {"EditXAD1", "  1.00"},
    {"EditXDe1", "1.00"},
    {"EditXAD7", " 33.00"},
    {"EditXDe7", " 33.00"},
    {"EditMsFoc1", " 23.37"},
    {"EditMsFoc7", "  0.71"},
    {"EditErreur", " "},
    {"EditVmax", " "},
    {"EditPeriodeMax", " "},
};

} // namespace

// Runs on the plain fixture, which builds the form without sending it WindowActivate. The texts
// differ from those of TextesDemarrage: the period reads 1403809 here and 708279 once activated.
TEST_F(Fenetre, LayoutTextsUntilTheFirstActivation) {
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->windowTitle(), "Programme de configuration de TALMIVO Q7");
    EXPECT_EQ(Texte("EditPeriodeTimer"), "1403809");
    EXPECT_EQ(Texte("EditPasParTour"), "11520");
    EXPECT_TRUE(Case("CheckBoxAD7")->isChecked());
    EXPECT_EQ(form->ParamCourant, BlocParametres{});
    EXPECT_FALSE(form->Activee());
}

TEST_F(FenetreActive, FirstActivationShowsTheDefaults) {
    for (const auto& t : TextesDemarrage)
        EXPECT_EQ(Texte(t.nom), t.texte) << t.nom;
    // Slot 0 is a filler so that the index equals the row number: row 3 expects "8". The pwm edits
    // are numbered from 0, so their table needs none.
    const char* vitesses[8] = {"", "33", "16", "8", "6", "4", "2", "1"};
    const char* pwm[9] = {"134", "147", "157", "167", "179", "161", "205", "224", "247"};
    for (int n = 1; n <= 7; ++n) {
        for (const char* colonne : {"AD", "De", "Foc"})
            EXPECT_EQ(Edit(qPrintable(QStringLiteral("EditV%1%2").arg(n).arg(colonne)))->text(),
                      vitesses[n])
                << n << colonne;
        EXPECT_FALSE(Case(qPrintable(QStringLiteral("CheckBoxAD%1").arg(n)))->isChecked()) << n;
        EXPECT_FALSE(Case(qPrintable(QStringLiteral("CheckBoxDe%1").arg(n)))->isChecked()) << n;
    }
    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(Edit(qPrintable(QStringLiteral("EditPwm%1").arg(n)))->text(), pwm[n]);
    EXPECT_EQ(form->ParamCourant, BlocParametres::ParDefaut());
    EXPECT_EQ(form->ParamAffiche, BlocParametres::ParDefaut());
    // Compared as a float with no tolerance. The figure agrees with the texts shown: 598.361816 /
    // 25600 is about 0.0233735.
    EXPECT_EQ(form->PeriodePas, 0.0233735088f);
}

// SetUp has already activated the window once, so this Active() is the second. Had it reloaded the
// defaults, the typed 7 would be back to 100.
TEST_F(FenetreActive, LaterActivationsChangeNothing) {
    Tape("EditJeuAD", "7");
    Active();
    EXPECT_EQ(Texte("EditJeuAD"), "7");
    EXPECT_EQ(form->ParamCourant.JeuAD(), 7);
}

// From the first activation the logo's background lets the window show through; the rest
// of the picture is unchanged.
TEST_F(FenetreActive, LogoBackgroundTurnsTransparent) {
    const QImage logo = q7::DessineImageLogo().convertToFormat(QImage::Format_ARGB32);
    const QImage montre =
        form->findChild<QLabel*>("Image1")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Fatal on purpose: the loop reads both pictures at the logo's coordinates, which need equal
    // sizes.
    ASSERT_EQ(montre.size(), logo.size());
    // The bottom left pixel stands for the background. Every pixel of exactly that colour must
    // become transparent, wherever it lies in the picture, and the others must keep their value.
    const QRgb fond = logo.pixel(0, logo.height() - 1);
    int transparents = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const bool deFond = logo.pixel(x, y) == fond;
            transparents += deFond;
            ASSERT_EQ(montre.pixel(x, y), deFond ? qRgba(0, 0, 0, 0) : logo.pixel(x, y))
                << x << "," << y;
        }
    // Without this floor the loop would still pass if the corner's colour were rare and almost
    // nothing had turned transparent.
    EXPECT_GT(transparents, logo.width() * logo.height() / 4); // the background is there
}

TEST_F(FenetreActive, RefreshErrorThroughAVisibleEditIsReportedAndTheRefreshGoesOn) {
    form->ParamAffiche = BlocParametres::ParDefaut();
    form->ParamAffiche.SetVitessesAD(7, 0);
    // A marker set to differ from the default 134: finding 99 in EditPwm0 afterwards proves that
    // the refresh went past the failing speed.
    form->ParamAffiche.SetPwm(0, 99);
    form->AfficheParametres();
    // Once from EditV7AD itself, once from the V1 cascade that reaches row 7 again.
    EXPECT_EQ(erreurs, QStringList(2, "Division par zéro en virgule flottante."));
    EXPECT_EQ(form->ParamCourant.VitessesAD(7), 0);
    // The failed division leaves the previous result on display, although the zero itself has
    // reached ParamCourant.
    EXPECT_EQ(Texte("EditXAD7"), " 33.00");
    EXPECT_EQ(Texte("EditPwm0"), "99"); // later steps ran
    EXPECT_EQ(form->ParamCourant.Pwm(0), 99);
}

// The counterpart of the test above: here the error leaves AfficheParametres as an exception, so
// the 99 meant for EditPwm0 is not written and the default 134 stays.
TEST_F(FenetreActive, RefreshErrorThroughACheckBoxOrAHiddenEditEndsTheRefresh) {
    struct Cas {
        const char* nom;
        std::function<void(BlocParametres&)> prepare;
        int erreursAvant; // reported before the one that ends the refresh
    } cas[] = {
        {"hidden EditV3AD", [](BlocParametres& b) { b.SetVitessesAD(3, 0); }, 0},
        // The text "0" is reported at its visible box; ticking the box re-reads it.
        {"CheckBoxDe2", [](BlocParametres& b) { b.SetVitessesDe(2, 0x80); }, 1},
    };
    for (const auto& c : cas) {
        // Must come before SetUp, which asserts that no error is recorded. The list belongs to the
        // fixture and outlives the form, so errors of one case would otherwise fail the next.
        erreurs.clear();
        SetUp(); // a fresh, activated window per case
        form->ParamAffiche = BlocParametres::ParDefaut();
        c.prepare(form->ParamAffiche);
        form->ParamAffiche.SetPwm(0, 99);
        EXPECT_THROW(form->AfficheParametres(), q7::ErreurVirgule) << c.nom;
        EXPECT_EQ(erreurs.size(), c.erreursAvant) << c.nom;
        EXPECT_EQ(Texte("EditPwm0"), "134") << c.nom << ": the rest of the refresh is skipped";
    }
}

TEST_F(FenetreMontree, TabOrder) {
    Case("CheckBoxAD1")->setFocus();
    // The first name is repeated at the end, so the test also checks that the tab chain closes on
    // itself.
    const QStringList attendu = {
        "CheckBoxAD1",      "EditV1AD",       "EditV7AD",          "EditV1De",
        "CheckBoxDe1",      "CheckBoxAD2",    "EditV1Foc",         "EditV2De",
        "EditV7De",         "CheckBoxAD7",    "CheckBoxDe2",       "CheckBoxDe7",
        "EditV2AD",         "EditV7Foc",      "EditJeuAD",         "EditJeuDe",
        "EditMaintienFoc",  "EditPwm3",       "EditPwm7",          "EditPwm4",
        "EditPwm5",         "EditPwm6",       "EditPwm1",          "EditPwm2",
        "EditPwm8",         "ButtonOuvrir",   "ButtonSauvegarder", "EditFrequenceQuartz",
        "EditDureeTour",    "EditPasParTour", "EditDureeTourDe",   "EditPasParTourDe",
        "EditTranchePec",   "EditPasParTranche", "EditPeriodeTimer", "EditPwm0",
        "EditV3De",         "CheckBoxAD1"};
    QStringList visites;
    for (int i = 0; i < attendu.size(); ++i) {
        // The name is noted before Tab is sent, which makes the starting box the first entry. The
        // key goes to whichever widget holds the focus, hence a fixture whose window is shown and
        // active.
        visites << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visites, attendu);
}

TEST_F(Fenetre, InitialFocusAndLook) {
    // This asks the form which child would take the focus, which works on a window not yet shown;
    // QApplication::focusWidget() would need an active one.
    EXPECT_EQ(form->focusWidget(), Case("CheckBoxAD1"));
    // isHidden() tells an explicit hide from a parent not shown yet. The form is not on screen
    // here, so isVisible() would be false for every control and prove nothing.
    EXPECT_TRUE(Liste()->isHidden());
    EXPECT_EQ(Liste()->geometry(), QRect(255, 210, 322, 145));
    EXPECT_TRUE(Edit("EditV1AD")->isEnabled());
    EXPECT_EQ(Edit("EditV1AD")->palette().color(QPalette::Base), QColor(128, 128, 128));
    EXPECT_EQ(Edit("EditV1AD")->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_FALSE(Edit("EditPerPas")->isEnabled());
    // The edit is disabled, so its text is drawn from the Disabled colour group; checking the
    // active group would miss a greyed text.
    EXPECT_EQ(Edit("EditPerPas")->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(255, 255, 0));
    EXPECT_EQ(Edit("EditPeriodeTimer")->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(Edit("EditPwm1")->parentWidget()->objectName(), "GroupBox4");
    // Relative to GroupBox4, the parent checked just above, not to the window.
    EXPECT_EQ(Edit("EditPwm8")->pos(), QPoint(64, 200));
    EXPECT_TRUE(Edit("EditV2Foc")->isHidden());
    EXPECT_TRUE(form->findChild<QPushButton*>("ButtonValider")->isHidden());
    EXPECT_EQ(Edit("EditV1AD")->toolTip(), "Ne pas modifier ");
    EXPECT_TRUE(form->findChild<QLabel*>("Label22")->font().bold());
    // The window-level PWM1 label lies under the group box that covers it.
    auto* label39 = form->findChild<QLabel*>("Label39");
    auto* groupe = form->findChild<QGroupBox*>("GroupBox4");
    const auto freres = label39->parentWidget()->children();
    // Qt paints siblings in the order of the children list, so the later one covers the earlier.
    // If the box had another parent, indexOf would give -1 and the check would fail.
    EXPECT_LT(freres.indexOf(label39), freres.indexOf(groupe));
}

// The logo and the icon are the artwork the code draws.
TEST_F(Fenetre, LogoAndIconAreTheArtwork) {
    auto argb = [](const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32); };
    const QPixmap logo = form->findChild<QLabel*>("Image1")->pixmap();
    EXPECT_EQ(argb(logo.toImage()), argb(q7::DessineImageLogo()));
    EXPECT_EQ(argb(form->windowIcon().pixmap(32).toImage()), argb(q7::DessineImageIcone(32)));
}

TEST_F(Fenetre, SmallerWindowScrollsAndControlsKeepTheirPlaces) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* defilement = form->findChild<QScrollArea*>();
    ASSERT_NE(defilement, nullptr);
    EXPECT_FALSE(defilement->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(defilement->verticalScrollBar()->isVisible());
    form->resize(400, 300);
    // Lets the pending layout and resize events run, so that the scroll bars are up to date when
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(defilement->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(defilement->verticalScrollBar()->isVisible());
    // Geometry is relative to the parent, so it stays the same when the content scrolls but would
    // change if the controls were squeezed into the smaller window.
    EXPECT_EQ(Edit("EditFrequenceQuartz")->geometry(), QRect(184, 99, 57, 21));
}
