// The window from the keyboard alone, and as assistive technologies see it.
#include "Fenetre.h"

#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>

#include "ui/Disposition.h"

namespace {

struct Touche {
    const char* nom;
    Qt::Key touche;
    Qt::KeyboardModifiers modificateurs;
};
const Touche ToucheOuvrant[] = {
    {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
    {"F4", Qt::Key_F4, Qt::NoModifier},
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

// What applying a line may change.
struct Etat {
    q7::BlocParametres bloc;
    QStringList textes;
    bool operator==(const Etat&) const = default;
};

} // namespace

class Clavier : public FenetreMontree {
  protected:
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Touche(Qt::Key touche, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(Focus(), touche, m);
    }
    Etat Releve(const TForm1& f) const {
        Etat e{f.ParamCourant, {}};
        for (const char* nom : {"EditPeriodeTimer", "EditV1AD", "EditV1De", "EditErreur",
                                "EditVmax", "EditPeriodeMax", "EditXAD2", "EditXDe7", "EditMsFoc1"})
            e.textes << f.findChild<QLineEdit*>(nom)->text();
        return e;
    }
};

TEST_F(Clavier, ComboBoxKeysRunTheSearchOnceAndEnterTheList) {
    for (const auto& t : ToucheOuvrant) {
        Edit("EditPeriodeTimer")->setFocus();
        Liste()->setVisible(false);
        QSignalSpy recherches(Liste()->model(), &QAbstractItemModel::rowsInserted);
        Touche(t.touche, t.modificateurs);
        EXPECT_EQ(recherches.count(), 1) << t.nom;
        EXPECT_TRUE(Liste()->isVisible()) << t.nom;
        EXPECT_EQ(Liste()->count(), 293) << t.nom;
        EXPECT_EQ(Focus(), Liste()) << t.nom;
        EXPECT_EQ(Liste()->currentRow(), 0) << t.nom;
        // Typing in the box is not taken for one of these keys.
        EXPECT_EQ(Texte("EditPeriodeTimer"), "708279") << t.nom;
    }
    // Other keys still type.
    Edit("EditPeriodeTimer")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_End);
    QTest::keyClicks(Focus(), "1");
    EXPECT_EQ(Texte("EditPeriodeTimer"), "7082791");
    EXPECT_TRUE(erreurs.isEmpty());
}

// Enter on a line does what a double click on it does, in a second window for comparison.
TEST_F(Clavier, EnterInTheListEqualsADoubleClick) {
    TForm1 souris(Plateforme());
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&souris, &activation);
    souris.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&souris));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QListWidget* listeSouris = souris.ListeTimer();
    for (int ligne : {3, 0, 40}) {
        QTest::mouseClick(souris.findChild<QLineEdit*>("EditPeriodeTimer"), Qt::LeftButton);
        const QRect zone = listeSouris->visualItemRect(listeSouris->item(ligne));
        QTest::mouseClick(listeSouris->viewport(), Qt::LeftButton, {}, zone.center());
        QTest::mouseDClick(listeSouris->viewport(), Qt::LeftButton, {}, zone.center());
        ASSERT_FALSE(listeSouris->isVisible());

        Edit("EditPeriodeTimer")->setFocus();
        Touche(Qt::Key_Down, Qt::AltModifier);
        for (int i = 0; i < ligne; ++i)
            Touche(Qt::Key_Down);
        ASSERT_EQ(Liste()->currentRow(), ligne);
        Touche(Qt::Key_Return);
        EXPECT_EQ(Releve(*form), Releve(souris)) << ligne;
        // One short announcement of what the line set.
        const QString dite = QStringLiteral("Période %1 ns, suivi %2, erreur %3")
                                 .arg(Texte("EditPeriodeTimer"), Texte("EditV1AD"),
                                      Texte("EditErreur").trimmed());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form->findChild<QWidget*>("Annonce")->accessibleName() == dite; }, 2000))
            << ligne;
        EXPECT_FALSE(Liste()->isVisible()) << ligne;
        EXPECT_EQ(Focus(), Edit("EditPeriodeTimer")) << ligne;
    }
    EXPECT_TRUE(erreurs.isEmpty());
}

TEST_F(Clavier, EscapeGoesBackAndChangesNothing) {
    Edit("EditPeriodeTimer")->setFocus();
    const Etat avant = Releve(*form);
    Touche(Qt::Key_F4);
    Touche(Qt::Key_Down);
    Touche(Qt::Key_Down);
    Touche(Qt::Key_Escape);
    EXPECT_EQ(Releve(*form), avant);
    EXPECT_EQ(Focus(), Edit("EditPeriodeTimer"));
    EXPECT_FALSE(Liste()->isVisible());
    EXPECT_TRUE(erreurs.isEmpty());
}

// A period typed and confirmed with Enter stays, however often Enter is pressed; Alt+Down
// still opens the list.
TEST_F(Clavier, EnterAfterTypingAPeriodKeepsIt) {
    QLineEdit* periode = Edit("EditPeriodeTimer");
    periode->setFocus();
    periode->selectAll();
    QTest::keyClicks(periode, QStringLiteral("500000"));
    Touche(Qt::Key_Return);
    Touche(Qt::Key_Return);
    EXPECT_EQ(form->ParamCourant.PeriodeTimer(), 500000u);
    EXPECT_EQ(periode->text(), "500000");
    EXPECT_EQ(Focus(), periode);
    Touche(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(Liste()->isVisible());
    EXPECT_EQ(Focus(), Liste());
}

// The list the mouse opened: the arrows go into it, Escape closes it, and a double click
// gives the focus back to the period box, not to the next control.
TEST_F(Clavier, TheListTheMouseOpenedTakesTheKeysAndGivesTheFocusBack) {
    QLineEdit* periode = Edit("EditPeriodeTimer");
    const Etat avant = Releve(*form);
    QTest::mouseClick(periode, Qt::LeftButton);
    ASSERT_TRUE(Liste()->isVisible());
    ASSERT_EQ(Focus(), periode);
    Touche(Qt::Key_Escape);
    EXPECT_FALSE(Liste()->isVisible());
    EXPECT_EQ(Releve(*form), avant);

    QTest::mouseClick(periode, Qt::LeftButton);
    Touche(Qt::Key_Down);
    EXPECT_EQ(Focus(), Liste());
    Touche(Qt::Key_Escape);
    EXPECT_FALSE(Liste()->isVisible());
    EXPECT_EQ(Focus(), periode);

    QTest::mouseClick(periode, Qt::LeftButton);
    const QRect ligne = Liste()->visualItemRect(Liste()->item(2));
    QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
    QTest::mouseDClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
    EXPECT_FALSE(Liste()->isVisible());
    EXPECT_EQ(Focus(), periode);
    EXPECT_NE(Releve(*form), avant);
}

// Enter on an empty list is a double click on it: the index error, the list stays.
TEST_F(Clavier, EnterOnAnEmptyListReportsLikeADoubleClick) {
    Tape("EditFrequenceQuartz", "0");
    Edit("EditPeriodeTimer")->setFocus();
    Touche(Qt::Key_F4);
    ASSERT_EQ(Focus(), Liste());
    Touche(Qt::Key_Return);
    EXPECT_EQ(erreurs, QStringList{"Indice de liste hors limites (-1)."});
    EXPECT_TRUE(Liste()->isVisible());
    // A search that fails leaves the focus where it was.
    erreurs.clear();
    Touche(Qt::Key_Escape);
    Tape("EditPasParTour", "0");
    Edit("EditPeriodeTimer")->setFocus();
    Touche(Qt::Key_F4);
    EXPECT_EQ(erreurs, QStringList{"Division par zéro en virgule flottante."});
    EXPECT_EQ(Focus(), Edit("EditPeriodeTimer"));
}

TEST_F(Clavier, CtrlOAndCtrlSRunOpenAndSave) {
    reponsesOuvrir.push_back(std::nullopt);
    reponsesSauver.push_back(std::nullopt);
    Edit("EditJeuAD")->setFocus(); // from inside an edit box, too
    Touche(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(proposesOuvrir.size(), 1);
    Touche(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(proposesSauver.size(), 1);
    EXPECT_EQ(Texte("EditJeuAD"), "100");
}

// Every stop of the Tab chain, the list included, looks different with the focus.
TEST_F(Clavier, FocusIsAlwaysVisible) {
    // From the period box with the list shown: the list is the next stop, and closes once the
    // focus moves on.
    Edit("EditPeriodeTimer")->setFocus();
    Touche(Qt::Key_F4);
    Touche(Qt::Key_Escape);
    Liste()->setVisible(true);
    QSet<QWidget*> vus;
    while (!vus.contains(Focus())) {
        QWidget* w = Focus();
        vus.insert(w);
        const QImage avec = w->grab().toImage();
        Touche(Qt::Key_Tab);
        ASSERT_NE(Focus(), w);
        EXPECT_NE(w->grab().toImage(), avec) << w->objectName().toStdString();
    }
    EXPECT_EQ(vus.size(), 38); // the 37 of the chain and the list
    EXPECT_TRUE(vus.contains(Liste()));
}

namespace {

QAccessibleInterface* Accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

} // namespace

// Names, read-only displays and list lines as Qt hands them to the accessibility bus.
TEST_F(Fenetre, EveryControlHasANameForScreenReaders) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QHash<QString, QString> parNom;
    for (const auto& c : q7::Disposition()) {
        if (c.genre == q7::Genre::Etiquette) continue;
        QWidget* w = Controle(c);
        ASSERT_NE(w, nullptr) << c.nom;
        const QString nom = Accessible(w)->text(QAccessible::Name);
        EXPECT_FALSE(nom.isEmpty()) << c.nom;
        // The hint, and for the four whose hint speaks of the mouse, the keys too.
        if (c.bulle)
            EXPECT_TRUE(Accessible(w)->text(QAccessible::Description).startsWith(c.bulle))
                << c.nom;
        if (w->isVisible()) {
            EXPECT_FALSE(parNom.contains(nom))
                << c.nom << " and " << parNom.value(nom).toStdString() << ": " << nom.toStdString();
            parNom.insert(nom, QString::fromLatin1(c.nom));
        }
        if (c.genre == q7::Genre::Affichage) {
            QAccessibleInterface* a = Accessible(w);
            EXPECT_TRUE(a->state().readOnly) << c.nom;
            EXPECT_FALSE(a->state().editable) << c.nom;
            EXPECT_EQ(a->editableTextInterface(), nullptr) << c.nom;
            ASSERT_NE(a->textInterface(), nullptr) << c.nom;
            EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()),
                      static_cast<QLineEdit*>(w)->text())
                << c.nom;
        }
    }
    for (const auto& n : q7::NomsAccessibles())
        EXPECT_NE(form->findChild<QWidget*>(n.nom), nullptr) << n.nom;
    EXPECT_EQ(Accessible(Edit("EditV1AD"))->text(QAccessible::Name),
              "Vitesse Suivi (1X), AD, nombre d'IT, moins de 128");
    EXPECT_EQ(Accessible(Edit("EditPeriodeTimer"))->text(QAccessible::Description),
              "Cliquer pour sélectionner une valeur ; Alt+Bas, F4 ou Entrée : calcule et ouvre la "
              "liste");
    EXPECT_EQ(Accessible(Case("CheckBoxAD1"))->text(QAccessible::Name), "Demi-pas, Suivi (1X), AD");
    EXPECT_EQ(Accessible(Edit("EditXAD1"))->text(QAccessible::Name), "Facteur, Suivi (1X), AD");

    Active();
    QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
    QAccessibleInterface* liste = Accessible(Liste());
    EXPECT_EQ(liste->text(QAccessible::Name), "Candidats pour la période IT");
    ASSERT_EQ(liste->childCount(), 293);
    // The line's meaning and place; its text on screen is unchanged.
    EXPECT_EQ(liste->child(7)->text(QAccessible::Name),
              "8 sur 293 : période 708279 ns, erreur 1.28e-05, 2611 comptes de timer, 33 IT par "
              "µpas, vitesse maximale 264X");
    EXPECT_EQ(Liste()->item(7)->text(), "  708279 1.28e-05   2611 X  33  264X");
}

// The list closes, unapplied, when the focus goes to another control of the window: Tab out
// of it, or a click in another box. Between the list and the period box it stays.
TEST_F(Clavier, TheListClosesWhenTheFocusGoesElsewhere) {
    const struct {
        const char* nom;
        std::function<void()> ailleurs;
        bool ferme;
    } cas[] = {
        {"Tab out of the list", [this] { Touche(Qt::Key_Tab); }, true},
        {"a click in PWM7", [this] { QTest::mouseClick(Edit("EditPwm7"), Qt::LeftButton); }, true},
        {"back to the period box",
         [this] { Edit("EditPeriodeTimer")->setFocus(Qt::OtherFocusReason); }, false},
    };
    for (const auto& c : cas) {
        Edit("EditPeriodeTimer")->setFocus();
        Touche(Qt::Key_F4);
        ASSERT_TRUE(Liste()->isVisible()) << c.nom;
        ASSERT_EQ(Focus(), Liste()) << c.nom;
        Liste()->setCurrentRow(5);
        const Etat avant = Releve(*form);
        c.ailleurs();
        EXPECT_EQ(Liste()->isVisible(), !c.ferme) << c.nom;
        EXPECT_EQ(Releve(*form), avant) << c.nom; // nothing applied
    }
}

// Whatever box, menu or dialog took the focus, it comes back to the control that had it, and
// the window asks to be active again: with no window manager, nobody else does it.
TEST(RetourDuFocus, ComesBackAfterAnErrorBoxAndADialog) {
    int activations = 0;
    QLineEdit* ailleurs = nullptr;
    q7::Plateforme p;
    QStringList sujets;
    // The box or dialog takes the focus, as a real one does.
    p.erreur = [&](QWidget*, const QString&, const QString&, const QString& sujet) {
        sujets << sujet;
        ailleurs->setFocus();
    };
    p.ouvrir = [&](QWidget*, const QString&, const QString&) {
        ailleurs->setFocus();
        return std::optional<QString>();
    };
    p.active = [&](QWidget*) { ++activations; };
    TForm1 form(p);
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&form, &activation);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ailleurs = form.findChild<QLineEdit*>("EditPwm3");
    auto* vitesse = form.findChild<QLineEdit*>("EditV7AD");
    vitesse->setFocus();
    vitesse->selectAll();
    QTest::keyClicks(vitesse, "0"); // a division by zero: the error box
    EXPECT_EQ(sujets, QStringList{vitesse->accessibleName()}); // the box names the speed box
    EXPECT_EQ(QApplication::focusWidget(), vitesse);
    EXPECT_EQ(activations, 1);
    auto* ouvrir = form.findChild<QPushButton*>("ButtonOuvrir");
    ouvrir->setFocus();
    QTest::keyClick(ouvrir, Qt::Key_Space); // the open dialog, cancelled
    EXPECT_EQ(QApplication::focusWidget(), ouvrir);
    EXPECT_EQ(activations, 2);
}

// A screen reader reads a box's value from the text's attribute runs: one run over all of
// it, in edit boxes and displays alike (Qt's own gave empty ones, and Orca read "33" as "3").
TEST_F(FenetreActive, TextRunsCoverTheWholeValue) {
    // Any other line edit, as Qt's file dialogs show for the file name.
    QLineEdit nomDeFichier(QStringLiteral("essai.tm2"));
    nomDeFichier.setObjectName(QStringLiteral("fileNameEdit"));
    for (const char* nom : {"EditV1AD", "EditPwm0", "EditXAD7", "EditMaintienFoc", "fileNameEdit"}) {
        QLineEdit* e = qstrcmp(nom, "fileNameEdit") == 0 ? &nomDeFichier : Edit(nom);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(e);
        ASSERT_NE(i, nullptr) << nom;
        QAccessibleTextInterface* t = i->textInterface();
        ASSERT_NE(t, nullptr) << nom;
        EXPECT_EQ(t->text(0, t->characterCount()), e->text()) << nom;
        for (int position = 0; position < e->text().size(); ++position) {
            int debut = -1, fin = -1;
            t->attributes(position, &debut, &fin);
            EXPECT_EQ(debut, 0) << nom;
            EXPECT_EQ(fin, e->text().size()) << nom;
        }
    }
}

// Alt and a heading's marked letter go to its group's first box, reading from the top left;
// Alt and a box's marked label, to the box on its row. In every language (ctest runs this in
// each catalogue): each letter once in the window, and no other shortcut of it on that key.
TEST_F(Clavier, HeadingMnemonicsGoToTheirGroupsFirstBox) {
    QHash<QKeyCombination, QString> lettres;
    auto prend = [&](const QWidget* w, const QString& texte) {
        const QKeySequence m = QKeySequence::mnemonic(texte);
        if (m.isEmpty()) return;
        EXPECT_FALSE(lettres.contains(m[0]))
            << m.toString().toStdString() << ": " << w->objectName().toStdString() << " and "
            << lettres.value(m[0]).toStdString();
        lettres.insert(m[0], w->objectName());
    };
    for (const QLabel* l : form->findChildren<QLabel*>()) prend(l, l->text());
    for (const QAbstractButton* b : form->findChildren<QAbstractButton*>()) prend(b, b->text());
    EXPECT_EQ(lettres.size(), qsizetype(q7::Raccourcis().size()));
    for (const QShortcut* s : form->findChildren<QShortcut*>())
        EXPECT_FALSE(lettres.contains(s->key()[0])) << s->key().toString().toStdString();
    for (const QAction* a : form->findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts())
            EXPECT_FALSE(lettres.contains(k[0])) << k.toString().toStdString();

    auto dansLaFenetre = [this](const QWidget* w) {
        return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size());
    };
    QList<QWidget*> focalisables;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            focalisables << w;
    for (const q7::Raccourci& r : q7::Raccourcis()) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(r.etiquette));
        ASSERT_NE(l, nullptr) << r.etiquette;
        const QKeySequence m = QKeySequence::mnemonic(l->text());
        ASSERT_FALSE(m.isEmpty()) << r.etiquette << " « " << l->text().toStdString() << " »";
        // The box it should reach: the first of the group under the heading, or the box on
        // the label's row.
        const QRect titre = dansLaFenetre(l);
        const QGroupBox* groupe = nullptr;
        for (const QGroupBox* g : form->findChildren<QGroupBox*>()) {
            const QRect cadre = dansLaFenetre(g);
            if (cadre.top() >= titre.bottom() && cadre.top() - titre.bottom() <= 12 &&
                cadre.left() <= titre.center().x() && titre.center().x() <= cadre.right())
                groupe = g;
        }
        QWidget* attendu = nullptr;
        for (QWidget* w : focalisables) {
            const QRect z = dansLaFenetre(w);
            const bool candidat =
                groupe ? dansLaFenetre(groupe).contains(z.center())
                       : std::abs(z.center().y() - titre.center().y()) <= 8 && z.left() > titre.left();
            // In a group the top left one; on a row the nearest.
            auto rang = [&](const QRect& r) {
                return groupe ? std::pair(r.top(), r.left()) : std::pair(r.left(), 0);
            };
            if (candidat && (!attendu || rang(z) < rang(dansLaFenetre(attendu)))) attendu = w;
        }
        ASSERT_NE(attendu, nullptr) << r.etiquette;
        QWidget* depart = attendu == Edit("EditPwm8") ? Edit("EditPwm7") : Edit("EditPwm8");
        depart->setFocus();
        QTest::keySequence(depart, m);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), attendu)
            << m.toString().toStdString() << " (« " << l->text().toStdString() << " ») went to "
            << QApplication::focusWidget()->objectName().toStdString() << ", not "
            << attendu->objectName().toStdString();
    }
}
