// The candidate list: opened by a click in the period box, applied by a double click.
#include "Fenetre.h"

#include <QPushButton>
#include <QStyledItemDelegate>

#include "ui/Reperes.h"

namespace {

// Item rectangles are in viewport coordinates, so both events go to the viewport. The plain click
// comes first because Qt's item views take a double click only on the item they last saw pressed.
// The row must be scrolled into view for its centre to be hit.
void DoubleClicLigne(QListWidget* liste, int ligne) {
    const QRect zone = liste->visualItemRect(liste->item(ligne));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, zone.center());
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, zone.center());
}

} // namespace

class ListeTimer : public FenetreActive {
  protected:
    void SetUp() override {
        // The base fixture runs first, since form is used right after it.
        FenetreActive::SetUp();
        form->show(); // the list must be on screen to be clicked
        // A fatal failure here makes GoogleTest skip the test body, so no click is sent to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void CliquePeriode() { QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton); }
};

TEST_F(ListeTimer, ClickListsTheCandidatesBestFirst) {
    CliquePeriode();
    ASSERT_TRUE(Liste()->isVisible());
    EXPECT_EQ(Liste()->count(), 293);
    EXPECT_EQ(Liste()->currentRow(), 0);
    // Period, error, then V1 and the maximum speed near the end: 8 x 52 = 416 here, 8 x 11 = 88 on
    // the last line. The error grows from 1.15e-06 to 4.98e-04, hence best first.
    EXPECT_EQ(Liste()->item(0)->text(), "  449490 1.15e-06   1657 X  52  416X");
    EXPECT_EQ(Liste()->item(292)->text(), " 2125922 4.98e-04   7837 X  11  88X");
    EXPECT_EQ(Liste()->font().pixelSize(), 11);
    EXPECT_EQ(Liste()->visualItemRect(Liste()->item(1)).height(), 13);

    // A second click rebuilds the same list and selects its first line again.
    Liste()->setCurrentRow(40);
    CliquePeriode();
    EXPECT_EQ(Liste()->count(), 293);
    EXPECT_EQ(Liste()->currentRow(), 0);
    EXPECT_TRUE(erreurs.isEmpty());
}

// The list measures and draws its lines itself, more cheaply than the style; it must not
// look different.
TEST_F(ListeTimer, LinesLookAsTheStyleDrawsThem) {
    // The reference is Qt's standard delegate with its height forced to the list's 13 pixels, so a
    // difference in the images comes from the drawing and not from the layout.
    struct Style13 : QStyledItemDelegate {
        QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
            return {QStyledItemDelegate::sizeHint(o, i).width(), 13};
        }
    } style;
    auto vue = [this] { return Liste()->viewport()->grab().toImage(); };
    // Grabs the same state under both delegates. The view does not own its delegate, so the list's
    // own one is put back before the local style goes out of scope.
    auto compare = [&](const char* cas) {
        QAbstractItemDelegate* propre = Liste()->itemDelegate();
        const QImage avec = vue();
        Liste()->setItemDelegate(&style);
        const QImage sans = vue();
        Liste()->setItemDelegate(propre);
        EXPECT_EQ(avec, sans) << cas;
    };
    CliquePeriode();
    QStyleOptionViewItem option;
    option.initFrom(Liste());
    option.font = Liste()->font();
    option.widget = Liste();
    for (int i = 0; i < Liste()->count(); ++i) {
        const QModelIndex ligne = Liste()->model()->index(i, 0);
        ASSERT_EQ(Liste()->itemDelegate()->sizeHint(option, ligne), style.sizeHint(option, ligne))
            << i;
    }
    compare("first line selected");
    Liste()->setFocus();
    Liste()->setCurrentRow(4);
    compare("list focused, fifth line current");
    // A grab holds just the visible part of the viewport, so the last line has to be scrolled in
    // before it can be compared.
    Liste()->scrollToBottom();
    Liste()->setCurrentRow(Liste()->count() - 1);
    Liste()->clearFocus();
    QEvent desactivation(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(form.get(), &desactivation);
    compare("window inactive, last line current");
}

TEST_F(ListeTimer, DoubleClickAppliesALine) {
    struct Cas {
        int ligne;
        const char *periode, *v1, *erreur, *vmax, *periodeMax;
    } cas[] = {
        {7, "708279", "33", "1.28e-05", "264", "180.61"},
        {0, "449490", "52", "1.15e-06", "416", "114.62"},
    };
    for (const auto& c : cas) {
        CliquePeriode();
        DoubleClicLigne(Liste(), c.ligne);
        EXPECT_EQ(Texte("EditPeriodeTimer"), c.periode);
        EXPECT_EQ(Texte("EditV1AD"), c.v1);
        EXPECT_EQ(Texte("EditV1De"), c.v1);
        EXPECT_EQ(Texte("EditErreur"), c.erreur);
        EXPECT_EQ(Texte("EditVmax"), c.vmax);
        EXPECT_EQ(Texte("EditPeriodeMax"), c.periodeMax);
        EXPECT_EQ(form->ParamCourant.PeriodeTimer(), QString(c.periode).toUInt());
        EXPECT_EQ(form->ParamCourant.VitessesAD(1), QString(c.v1).toInt());
        EXPECT_EQ(form->ParamCourant.VitessesDe(1), QString(c.v1).toInt());
        EXPECT_FALSE(Liste()->isVisible());
        EXPECT_EQ(Liste()->count(), 293); // hidden with its lines
    }
    // V1 of 52: every factor follows.
    EXPECT_EQ(Texte("EditXAD7"), " 52.00");
    // A factor is V1 divided by the box's count: 52 / 16 = 3.25.
    EXPECT_EQ(Texte("EditXDe2"), "  3.25");
    EXPECT_TRUE(erreurs.isEmpty());
}

TEST_F(ListeTimer, ApplyingTheSameCountStillRecomputesTheFactors) {
    // The marker text can disappear only if the displays are written again, even though V1 keeps
    // its value.
    Edit("EditXAD7")->setText("x");
    Edit("EditXDe7")->setText("x");
    CliquePeriode();
    DoubleClicLigne(Liste(), 7); // V1 stays 33
    EXPECT_EQ(Texte("EditXAD7"), " 33.00");
    EXPECT_EQ(Texte("EditXDe7"), " 33.00");
}

TEST_F(ListeTimer, EmptyListAndFaults) {
    Tape("EditFrequenceQuartz", "0");
    CliquePeriode();
    EXPECT_TRUE(Liste()->isVisible());
    EXPECT_EQ(Liste()->count(), 0);
    // The empty list explains itself rather than staying blank.
    const QImage vue = Liste()->viewport()->grab().toImage();
    // The top left pixel stands for the background; one pixel of another colour is enough to show
    // that something was drawn.
    bool texte = false;
    for (int y = 0; y < vue.height() && !texte; ++y)
        for (int x = 0; x < vue.width() && !texte; ++x)
            texte = vue.pixelColor(x, y) != vue.pixelColor(0, 0);
    EXPECT_TRUE(texte);
    // With no item under the pointer the current row is -1, which the error message reports.
    QTest::mouseDClick(Liste()->viewport(), Qt::LeftButton);
    EXPECT_EQ(erreurs, QStringList{"Indice de liste hors limites (-1)."});
    EXPECT_TRUE(Liste()->isVisible());

    // A fault before the candidates leaves the list's lines and visibility alone.
    Tape("EditFrequenceQuartz", "14745600");
    CliquePeriode();
    ASSERT_EQ(Liste()->count(), 293);
    // Applying a line hides the list but keeps its 293 lines, the state the next fault must leave
    // untouched.
    DoubleClicLigne(Liste(), 3);
    erreurs.clear();
    Tape("EditPasParTour", "0");
    CliquePeriode();
    EXPECT_EQ(erreurs, QStringList{"Division par zéro en virgule flottante."});
    EXPECT_FALSE(Liste()->isVisible());
    EXPECT_EQ(Liste()->count(), 293);

    // T = 0: the list is emptied, then the first candidate fails.
    erreurs.clear();
    // The microsteps are made valid again so that the zero duration is the one fault left.
    Tape("EditPasParTour", "25600");
    Tape("EditDureeTour", "0");
    CliquePeriode();
    EXPECT_EQ(erreurs, QStringList{"Opération en virgule flottante incorrecte."});
    EXPECT_EQ(Liste()->count(), 0);
    EXPECT_FALSE(Liste()->isVisible());
}

TEST_F(ListeTimer, TypingAPeriodLeavesTheListAndResults) {
    CliquePeriode();
    DoubleClicLigne(Liste(), 7);
    Tape("EditPeriodeTimer", "5000");
    EXPECT_EQ(form->ParamCourant.PeriodeTimer(), 5000u);
    EXPECT_EQ(Texte("EditErreur"), "1.28e-05");
    EXPECT_EQ(Texte("EditPeriodeMax"), "180.61");
    EXPECT_EQ(Liste()->count(), 293);
}

// Dec geared unlike RA: a line gives Dec's V1 the count nearest its own microstep period, or
// marks it; new mechanics mark each V1 that no longer tracks, until a line is applied.
TEST_F(ListeTimer, DecOfItsOwnGetsItsOwnCountAndStaleTrackingIsMarked) {
    using q7::RaisonMarque;
    // 144 teeth, 200 steps x 32 microsteps x 3 on RA; 100 teeth, 200 x 16 on Dec; 16 MHz.
    Tape("EditFrequenceQuartz", "16000000");
    Tape("EditDureeTour", "598.361755");
    EXPECT_TRUE(RaisonMarque(Edit("EditV1AD")).isEmpty()) << "33 x 708279 ns still tracks";
    Tape("EditPasParTour", "19200");
    EXPECT_TRUE(RaisonMarque(Edit("EditV1AD")).contains("ne suit plus le sidéral"))
        << RaisonMarque(Edit("EditV1AD")).toStdString();
    // Dec geared like RA followed RA, its V1 marked with RA's.
    EXPECT_EQ(Texte("EditPasParTourDe"), "19200");
    EXPECT_FALSE(RaisonMarque(Edit("EditV1De")).isEmpty());
    Tape("EditDureeTourDe", "861.640930");
    Tape("EditPasParTourDe", "3200");
    ASSERT_TRUE(form->MecaniqueDe);

    // Line 2: 546750 ns, 57 per RA microstep; Dec's 269262790.7 ns would need 492.
    CliquePeriode();
    DoubleClicLigne(Liste(), 1);
    EXPECT_EQ(Texte("EditPeriodeTimer"), "546750");
    EXPECT_EQ(Texte("EditV1AD"), "57");
    EXPECT_TRUE(RaisonMarque(Edit("EditV1AD")).isEmpty()) << "a line tracks RA";
    EXPECT_EQ(Texte("EditV1De"), "127");
    EXPECT_TRUE(RaisonMarque(Edit("EditV1De")).contains("<128"))
        << RaisonMarque(Edit("EditV1De")).toStdString();
    // Save asks, listing Dec's V1.
    enregistrerQuandMeme = false;
    reponsesSauver.push_back(QStringLiteral("/nonexistent/x.tm2"));
    QTest::mouseClick(form->findChild<QPushButton*>("ButtonSauvegarder"), Qt::LeftButton);
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(confirmations[0].contains(Edit("EditV1De")->accessibleName()));

    // Dec's gearing that this period tracks: 54 periods of 4985329 ns, 0.02 % off.
    Tape("EditPeriodeTimer", "4985329");
    Tape("EditPasParTourDe", "3201");
    Tape("EditPasParTourDe", "3200");
    Tape("EditV1De", "54");
    EXPECT_TRUE(RaisonMarque(Edit("EditV1De")).isEmpty()) << RaisonMarque(Edit("EditV1De")).toStdString();
    EXPECT_TRUE(erreurs.isEmpty());
}
