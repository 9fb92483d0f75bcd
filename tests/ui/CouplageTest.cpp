// The three kinds of assignment and where a handler's error goes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <stdexcept>

#include "ui/Couplage.h"

using q7::Couplage;

namespace {

// Binds two line edits and a check box to one counting handler, then checks which assignments run
// it and where an exception it throws ends up. The tables pair an action on a new Banc with the
// result expected of it, so counts and reports from one case can't reach the next. With echoue
// set, the handler throws, and the error must either reach the caller or land in rapports, with
// the control it came from in controles. The last test checks the error text by itself.
struct Banc {
    QWidget fenetre;
    QLineEdit* visible = new QLineEdit(QStringLiteral("1"), &fenetre);
    QLineEdit* cache = new QLineEdit(QStringLiteral("1"), &fenetre);
    QCheckBox* boite = new QCheckBox(&fenetre);
    QStringList rapports;
    QList<const QObject*> controles; // whose handler each report came from
    Couplage couplage{[this](const QString& m, const QObject* c) {
        rapports.push_back(m);
        controles.push_back(c);
    }};
    int executions = 0;
    bool echoue = false;

    Banc() {
        // The window is never shown, so isVisible() would be false for all three controls. Only
        // this explicit hide sets cache apart from visible.
        cache->setHidden(true);
        boite->setGeometry(0, 0, 17, 17); // no caption: the box is all there is to click
        auto gestionnaire = [this] {
            // Counted before the throw, so a failing run counts too.
            ++executions;
            if (echoue) throw std::runtime_error("Division par zéro en virgule flottante");
        };
        couplage.lie(visible, gestionnaire);
        couplage.lie(cache, gestionnaire);
        couplage.lie(boite, gestionnaire);
    }
};

} // namespace

TEST(Couplage, HandlerRunsByAssignmentKind) {
    struct Cas {
        const char* nom;
        std::function<void(Banc&)> affecte;
        int executions;
    } cas[] = {
        {"notifying, equal text", [](Banc& b) { b.couplage.notifie(b.visible, "1"); }, 1},
        {"notifying, new text", [](Banc& b) { b.couplage.notifie(b.visible, "2"); }, 1},
        {"notifying, hidden box", [](Banc& b) { b.couplage.notifie(b.cache, "1"); }, 1},
        {"comparing, equal text", [](Banc& b) { b.couplage.compare(b.visible, "1"); }, 0},
        {"comparing, new text", [](Banc& b) { b.couplage.compare(b.visible, "2"); }, 1},
        {"check state, unchanged", [](Banc& b) { b.couplage.coche(b.boite, false); }, 0},
        {"check state, changed", [](Banc& b) { b.couplage.coche(b.boite, true); }, 1},
        {"user typing, per change", [](Banc& b) { QTest::keyClicks(b.visible, "23"); }, 2},
        // What an assistive technology does through the accessibility bus.
        {"text set from outside", [](Banc& b) { b.visible->setText("7"); }, 1},
        {"text set from outside, equal", [](Banc& b) { b.visible->setText("1"); }, 0},
        {"user click", [](Banc& b) { QTest::mouseClick(b.boite, Qt::LeftButton); }, 1},
    };
    for (const auto& c : cas) {
        Banc banc;
        c.affecte(banc);
        EXPECT_EQ(banc.executions, c.executions) << c.nom;
    }
    // The table only counts runs of the handler; this checks that a click still ticks the box when
    // a handler is bound to it.
    Banc banc;
    QTest::mouseClick(banc.boite, Qt::LeftButton);
    EXPECT_TRUE(banc.boite->isChecked());
}

TEST(Couplage, ErrorsReportedAtVisibleBoxesPassedOnElsewhere) {
    struct Cas {
        const char* nom;
        std::function<void(Banc&)> affecte;
        bool passe; // reaches the caller instead of being reported
        // Read only when the error is reported: the "check box" row sets it too, but its error
        // passes to the caller and no control is recorded.
        bool dansLaBoite; // reported as the check box's, else the visible edit's
    } cas[] = {
        {"visible edit", [](Banc& b) { b.couplage.notifie(b.visible, "0"); }, false, false},
        {"hidden edit", [](Banc& b) { b.couplage.notifie(b.cache, "0"); }, true, false},
        {"check box", [](Banc& b) { b.couplage.coche(b.boite, true); }, true, true},
        {"user typing", [](Banc& b) { QTest::keyClicks(b.visible, "0"); }, false, false},
        {"user click", [](Banc& b) { QTest::mouseClick(b.boite, Qt::LeftButton); }, false, true},
    };
    for (const auto& c : cas) {
        Banc banc;
        banc.echoue = true;
        bool passe = false;
        try {
            c.affecte(banc);
        } catch (const std::runtime_error&) {
            passe = true;
        }
        EXPECT_EQ(passe, c.passe) << c.nom;
        if (c.passe)
            EXPECT_TRUE(banc.rapports.isEmpty()) << c.nom;
        else {
            // Comparing the whole list also rejects a second report. The full stop is added on the
            // way, as the handler throws its text without one.
            EXPECT_EQ(banc.rapports, QStringList{"Division par zéro en virgule flottante."})
                << c.nom;
            // The report names the box, for the error box to say which.
            const QObject* attendu = c.dansLaBoite ? static_cast<QObject*>(banc.boite)
                                                   : static_cast<QObject*>(banc.visible);
            EXPECT_EQ(banc.controles, QList<const QObject*>{attendu}) << c.nom;
        }
    }
}

TEST(Couplage, FullStopAddedOnlyWhenMissing) {
    // This text ends in a parenthesis, so a stop is added; the next one already ends in a stop and
    // must not get two.
    EXPECT_EQ(Couplage::TexteErreur("Indice de liste hors limites (-1)"),
              "Indice de liste hors limites (-1).");
    EXPECT_EQ(Couplage::TexteErreur("Déjà fini."), "Déjà fini.");
}
