// The mechanics dialog, and the window's way to it from the worm period and microsteps boxes.
#include "Fenetre.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "model/Guide.h"
#include "model/Nombres.h"
#include "timing/Mecanique.h"
#include "ui/DialogueCible.h"
#include "ui/DialogueMecanique.h"
#include "ui/DialogueObjectifs.h"

namespace {

QLineEdit* Entree(q7::DialogueMecanique& d, const char* nom) {
    return d.findChild<QLineEdit*>(QString::fromLatin1(nom));
}
QPushButton* Ok(q7::DialogueMecanique& d) {
    return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}
QString Resultat(q7::DialogueMecanique& d) { return d.findChild<QLabel*>("LabelResultat")->text(); }

// The times a dialog's notification appeared, which is when a screen reader speaks it.
class Apparitions : public QObject {
  public:
    explicit Apparitions(QWidget* annonce) { annonce->installEventFilter(this); }
    int fois = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++fois;
        return false;
    }
};

} // namespace

TEST(DialogueMecanique, ValuesLiveAndOnlyWholeOnesAccepted) {
    q7::DialogueMecanique d;
    d.show();
    EXPECT_FALSE(Ok(d)->isEnabled());
    QTest::keyClicks(Entree(d, "EditDents"), "180");
    QTest::keyClicks(Entree(d, "EditPasMoteur"), "400");
    QTest::keyClicks(Entree(d, "EditMicroPas"), "64");
    QTest::keyClicks(Entree(d, "EditTransfert"), "48:17");
    EXPECT_FALSE(Ok(d)->isEnabled());
    EXPECT_TRUE(Resultat(d).contains("n'est pas entier")) << Resultat(d).toStdString();
    Entree(d, "EditTransfert")->clear();
    auto* annonce = d.findChild<QWidget*>(QStringLiteral("Annonce"));
    QTest::qWait(400);
    const Apparitions apparitions(annonce);
    QTest::keyClicks(Entree(d, "EditTransfert"), "48:16");
    ASSERT_TRUE(Ok(d)->isEnabled());
    EXPECT_EQ(Resultat(d), "AD : durée d'un tour de vis : 478.689392 s ; µpas par tour : 76800\n"
                           "De : réglée comme AD, durée d'un tour de vis : 478.689392 s ; µpas "
                           "par tour : 76800");
    // Told through the notification a screen reader speaks, once the typing pauses: once for
    // five keys, with the last result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return apparitions.fois > 0; }, 2000));
    QTest::qWait(400);
    EXPECT_EQ(apparitions.fois, 1);
    EXPECT_EQ(annonce->accessibleName(), Resultat(d));
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    const auto r = d.Resultat();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->AD.PasParTour, 76800u);
    EXPECT_EQ(r->AD.DureeTour, 478.68939208984375f);
    EXPECT_FALSE(r->De);
    // Every entry is named for screen readers.
    for (const char* nom :
         {"EditDents", "EditPasMoteur", "EditMicroPas", "EditTransfert", "EditJour"})
        EXPECT_FALSE(Entree(d, nom)->accessibleName().isEmpty()) << nom;
}

// Dec geared differently: its own four entries, the tracked day shared; OK once both axes give
// whole values.
TEST(DialogueMecanique, DecOfItsOwnWhenUnticked) {
    q7::DialogueMecanique d;
    d.show();
    for (auto [nom, texte] : {std::pair{"EditDents", "144"}, std::pair{"EditPasMoteur", "200"},
                              std::pair{"EditMicroPas", "32"}, std::pair{"EditTransfert", "3"}})
        QTest::keyClicks(Entree(d, nom), texte);
    auto* commeAD = d.findChild<QCheckBox*>("CheckBoxDeCommeAD");
    ASSERT_TRUE(commeAD->isChecked());
    EXPECT_FALSE(Entree(d, "EditDentsDe")->isVisible());
    commeAD->click();
    EXPECT_TRUE(Entree(d, "EditDentsDe")->isVisible());
    EXPECT_FALSE(Ok(d)->isEnabled()) << "Dec's entries are still empty";
    for (auto [nom, texte] : {std::pair{"EditDentsDe", "100"}, std::pair{"EditPasMoteurDe", "200"},
                              std::pair{"EditMicroPasDe", "16"}})
        QTest::keyClicks(Entree(d, nom), texte);
    ASSERT_TRUE(Ok(d)->isEnabled());
    // 86164.0905 / 144 and / 100, each rounded once to a float; 200 x 32 x 3 and 200 x 16.
    EXPECT_EQ(Resultat(d), "AD : durée d'un tour de vis : 598.361755 s ; µpas par tour : 19200\n"
                           "De : durée d'un tour de vis : 861.640930 s ; µpas par tour : 3200");
    EXPECT_NE(Entree(d, "EditDentsDe")->accessibleName(), Entree(d, "EditDents")->accessibleName());
    QTest::mouseClick(Ok(d), Qt::LeftButton);
    const auto r = d.Resultat();
    ASSERT_TRUE(r && r->De);
    EXPECT_EQ(r->AD.PasParTour, 19200u);
    EXPECT_EQ(r->De->PasParTour, 3200u);
    EXPECT_EQ(r->De->DureeTour, static_cast<float>(86164.0905 / 100));
}

TEST(DialogueMecanique, CancelGivesNothing) {
    q7::DialogueMecanique d;
    d.show();
    QTest::keyClicks(Entree(d, "EditDents"), "144");
    QTest::keyClicks(Entree(d, "EditPasMoteur"), "200");
    QTest::keyClicks(Entree(d, "EditMicroPas"), "128");
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.Resultat());
}

// The window with the dialog answered by the test.
class MecaniqueFenetre : public Fenetre {
  protected:
    void SetUp() override {
        auto plateforme = Plateforme();
        plateforme.mecanique = [this](QWidget*) {
            ++demandes;
            return reponse;
        };
        plateforme.objectifs = [this](QWidget*, const q7::BlocParametres&,
                                      const q7::ReglagesMecaniques&) { return objectifs; };
        form = std::make_unique<TForm1>(plateforme);
        Active();
        Montre();
    }
    // Opens the box's context menu the way `ouvre` does, and picks the mechanics entry from
    // the keyboard once the menu is up.
    void ChoisitDansLeMenu(const std::function<void()>& ouvre) {
        bool vu = false;
        QTimer::singleShot(0, [&vu] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto* action = menu->findChild<QAction*>("ActionMecanique");
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->text(), "Calculer depuis la mécanique…");
            EXPECT_GE(menu->actions().size(), 4) << "the box's own entries stay";
            vu = true;
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        ouvre();
        EXPECT_TRUE(vu);
    }
    int demandes = 0;
    std::optional<q7::MecaniquesCalculees> reponse;
    std::optional<q7::ChoixObjectifs> objectifs;
};

// OK: both texts typed in as a user would, every handler following; Cancel: nothing.
TEST_F(MecaniqueFenetre, OkWritesBothValuesAndCancelNothing) {
    // Cancel, from Shift+F10 in the worm period box.
    const q7::BlocParametres avant = form->ParamCourant;
    Edit("EditDureeTour")->setFocus();
    ChoisitDansLeMenu(
        [this] { QTest::keyClick(Edit("EditDureeTour"), Qt::Key_F10, Qt::ShiftModifier); });
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(Texte("EditDureeTour"), "598.361816");
    EXPECT_EQ(Texte("EditPasParTour"), "25600");
    EXPECT_EQ(Texte("EditPerPas"), "23.374");
    EXPECT_EQ(form->ParamCourant, avant);

    // OK, from a right click in the microsteps box.
    reponse = q7::MecaniquesCalculees{
        q7::MecaniqueCalculee{true, 478.68939208984375f, 76800, std::nullopt, {}}, std::nullopt};
    ChoisitDansLeMenu([this] {
        QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(5, 5));
        QCoreApplication::sendEvent(Edit("EditPasParTour"), &clic);
    });
    EXPECT_EQ(demandes, 2);
    EXPECT_EQ(Texte("EditDureeTour"), "478.689392");
    EXPECT_EQ(Texte("EditPasParTour"), "76800");
    EXPECT_EQ(form->DureeTour, 478.68939208984375f);
    EXPECT_EQ(form->PasParTour, 76800u);
    EXPECT_EQ(form->PeriodePas, q7::CalculePeriodePas(478.68939208984375f, 76800));
    EXPECT_EQ(Texte("EditPerPas"), QString::fromStdString(q7::TextePerPas(form->PeriodePas)));
    // Dec geared like RA follows.
    EXPECT_EQ(Texte("EditDureeTourDe"), "478.689392");
    EXPECT_EQ(Texte("EditPasParTourDe"), "76800");
    EXPECT_FALSE(form->MecaniqueDe);
    EXPECT_TRUE(erreurs.isEmpty());

    // Dec of its own: its boxes, and RA's no longer move them.
    reponse->De = q7::MecaniqueCalculee{true, 861.640930f, 3200, std::nullopt, {}};
    ChoisitDansLeMenu([this] {
        QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(5, 5));
        QCoreApplication::sendEvent(Edit("EditPasParTourDe"), &clic);
    });
    EXPECT_EQ(Texte("EditPasParTourDe"), "3200");
    ASSERT_TRUE(form->MecaniqueDe);
    EXPECT_EQ(form->MecaniqueDe->DureeTour, 861.640930f);
    EXPECT_EQ(form->PasParTour, 76800u);
    Tape("EditPasParTour", "51200");
    EXPECT_EQ(Texte("EditPasParTourDe"), "3200");
    // Given RA's values again, Dec is geared like RA.
    Tape("EditPasParTourDe", "51200");
    Tape("EditDureeTourDe", "478.689392");
    EXPECT_FALSE(form->MecaniqueDe);
    Tape("EditPasParTour", "25600");
    EXPECT_EQ(Texte("EditPasParTourDe"), "25600");
}

// The target dialog: what a text gives, live; OK only for one that may be applied.
TEST(DialogueCible, ResultLiveAndOkOnlyForAUsableNumber) {
    q7::DialogueCible d(QStringLiteral("Calculer depuis un facteur"), QStringLiteral("Facteur :"),
                        [](const std::string& t) -> std::pair<QString, bool> {
                            const auto f = q7::LitNombre(t);
                            if (!f || *f <= 0) return {QString(), false};
                            return {QStringLiteral("donne %1").arg(*f), *f < 10};
                        });
    d.show();
    auto* entree = d.findChild<QLineEdit*>(QStringLiteral("EditCible"));
    auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(entree, "0,5"); // the comma is no decimal separator here
    EXPECT_FALSE(ok->isEnabled());
    entree->clear();
    QTest::keyClicks(entree, "50"); // said, but not to be applied
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabelCible"))->text(), "donne 50");
    EXPECT_FALSE(ok->isEnabled());
    entree->clear();
    QTest::keyClicks(entree, "0.5");
    ASSERT_TRUE(ok->isEnabled());
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabelCible"))->text(), "donne 0.5");
    auto* annonce = d.findChild<QWidget*>(QStringLiteral("Annonce"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return annonce->accessibleName() == "donne 0.5"; }, 2000));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(d.Valeur(), "0.5");
}

// Shift+F10 in a speed box: its menu, with the target and the summary, from the keyboard.
TEST_F(MecaniqueFenetre, ShiftF10InASpeedBoxOffersTheTargetAndTheSummary) {
    Edit("EditV2De")->setFocus();
    QStringList entrees;
    QTimer::singleShot(0, [&entrees] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), "MenuVitesse");
        for (const char* nom : {"ActionCible", "ActionResume"})
            if (auto* a = menu->findChild<QAction*>(nom)) entrees << a->text();
        menu->close();
    });
    QTest::keyClick(Edit("EditV2De"), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(entrees, (QStringList{"Calculer depuis un facteur…", "Résumé de la monture…"}));
}

// What's This: every control the keyboard reaches explains itself, with the guide's text for
// its field; Shift+F1 and its context menu show it in a read-only text the focus goes to,
// which a screen reader reviews line by line, and which no notification repeats whole.
TEST_F(MecaniqueFenetre, EveryControlExplainsItselfFromShiftF1OrItsMenu) {
    auto annonce = [this] { return form->findChild<QWidget*>("Annonce")->accessibleName(); };
    auto guide = [](const char* nom) {
        return QString::fromStdString(q7::Explication(nom)).replace("\n\n", "\n");
    };
    // From the keyboard the menu opens on its first entry, which a screen reader then speaks.
    Case("CheckBoxAD1")->setFocus();
    QString premiere;
    QTimer::singleShot(0, [&premiere] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTimer::singleShot(0, [menu, &premiere] {
            premiere = menu->activeAction() ? menu->activeAction()->objectName() : QString();
            auto* action = menu->findChild<QAction*>("ActionQuEstCe");
            ASSERT_NE(action, nullptr);
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    });
    QTest::keyClick(Case("CheckBoxAD1"), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(premiere, "ActionQuEstCe") << "a check box's menu holds What's This alone";
    ASSERT_EQ(fiches, QStringList{guide("VitessesAD[1]")});
    EXPECT_EQ(fichesFocalisees, QList<bool>{true});
    EXPECT_FALSE(annonce().contains(QString::fromStdString(q7::TrouveFiche("VitessesAD[1]")->Titre())))
        << annonce().toStdString();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Shift+F1 in the control: the guide shown, and the focus back in the control after.
    auto explique = [&](QWidget* w) {
        fiches.clear();
        fichesFocalisees.clear();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1, Qt::ShiftModifier);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
        return fiches.size() == 1 && fichesFocalisees == QList<bool>{true} ? fiches[0] : QString();
    };
    QStringList muets;
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            explique(w).isEmpty())
            muets << w->objectName();
    EXPECT_TRUE(muets.isEmpty()) << muets.join(' ').toStdString();

    const struct {
        const char* controle;
        const char* nom;
    } cas[] = {{"EditV2AD", "VitessesAD[2]"},
               {"CheckBoxDe7", "VitessesDe[7]"},
               {"EditV3De", "VitessesDe[3]"},
               {"EditV7Foc", "VitessesFoc[7]"},
               {"EditPwm4", "Pwm[4]"},
               {"EditPeriodeTimer", "PeriodeTimer"},
               {"EditFrequenceQuartz", "FrequenceQuartz"},
               {"ButtonSauvegarder", "Sauvegarder"}};
    for (const auto& c : cas) {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.controle));
        ASSERT_NE(w, nullptr) << c.controle;
        EXPECT_EQ(explique(w), guide(c.nom)) << c.controle;
        // The same paragraphs, the title first and bold.
        EXPECT_TRUE(w->whatsThis().startsWith(
            "<p><b>" + QString::fromStdString(q7::TrouveFiche(c.nom)->Titre()).toHtmlEscaped()))
            << w->whatsThis().toStdString();
    }
}

// The targets dialog on the guide's mount: typed targets, the lines that meet them live, the
// conflict in words; OK gives the targets and the chosen line.
TEST(DialogueObjectifs, LinesOrTheConflictAsTheTargetsAreTyped) {
    const q7::ReglagesMecaniques r{16000000u, 19200u, 598.361755f};
    q7::DialogueObjectifs d(q7::BlocParametres::ParDefaut(), r);
    d.show();
    auto entree = [&d](const char* champ) {
        return d.findChild<QLineEdit*>(QStringLiteral("Objectif%1").arg(QString::fromLatin1(champ)));
    };
    auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    auto* resultat = d.findChild<QLabel*>(QStringLiteral("LabelObjectifs"));
    auto* lignes = d.findChild<QListWidget*>(QStringLiteral("ListeObjectifs"));
    for (const char* champ : q7::DialogueObjectifs::Champs())
        EXPECT_FALSE(entree(champ)->accessibleName().isEmpty()) << champ;
    QTest::keyClicks(entree("VitessesDe[2]"), "0.5x");
    QTest::keyClicks(entree("VitessesAD[7]"), ">=3deg/s");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(resultat->text().contains("486750") && resultat->text().contains("346250"))
        << resultat->text().toStdString();
    entree("VitessesAD[7]")->clear();
    QTest::keyClicks(entree("VitessesAD[7]"), ">=1.5deg/s");
    QTest::keyClicks(entree("JeuDe"), "90arcsec");
    ASSERT_TRUE(ok->isEnabled()) << resultat->text().toStdString();
    EXPECT_TRUE(lignes->isVisible());
    EXPECT_TRUE(lignes->item(0)->text().startsWith("ligne 2 : ")) << lignes->item(0)->text().toStdString();
    // A comma is no decimal point, whatever the language.
    QTest::keyClicks(entree("MaintienFoc"), "2,5ms");
    EXPECT_FALSE(ok->isEnabled());
    entree("MaintienFoc")->clear();
    lignes->setCurrentRow(1);
    QTest::mouseClick(ok, Qt::LeftButton);
    const auto choix = d.Choix();
    ASSERT_TRUE(choix);
    EXPECT_EQ(choix->cibles.size(), 3u);
    EXPECT_EQ(choix->ligne, lignes->item(1)->data(Qt::UserRole).toInt());
}

// Ctrl+J in the window: plan's line applied as a double click, each target's bytes in its boxes.
TEST_F(MecaniqueFenetre, TargetsApplyTheirLineAndBytes) {
    Tape("EditFrequenceQuartz", "16000000");
    Tape("EditDureeTour", "598.361755");
    Tape("EditPasParTour", "19200");
    std::string raison;
    const std::vector<q7::Cible> cibles = {*q7::LitCible("VitessesDe[2]=0.5x", raison),
                                           *q7::LitCible("VitessesAD[7]>=1.5deg/s", raison),
                                           *q7::LitCible("JeuDe=90arcsec", raison),
                                           *q7::LitCible("MaintienFoc=2ms~5%", raison)};
    q7::Plan plan;
    ASSERT_FALSE(q7::Planifie(form->ParamCourant,
                              {form->FrequenceQuartz, form->PasParTour, form->DureeTour}, cibles,
                              plan));
    ASSERT_FALSE(plan.lignes.empty());
    const q7::BlocParametres avant = form->ParamCourant;
    objectifs = q7::ChoixObjectifs{cibles, plan.lignes.front().numero};
    QTest::keyClick(form.get(), Qt::Key_J, Qt::ControlModifier);
    const q7::LignePlan& l = plan.lignes.front();
    const q7::BlocParametres& b = form->ParamCourant;
    EXPECT_EQ(b.PeriodeTimer(), l.appliquee.P);
    EXPECT_EQ(b.VitessesAD(1), l.appliquee.v1AD);
    EXPECT_EQ(b.VitessesDe(2), l.atteintes[0].octet);
    EXPECT_EQ(b.VitessesAD(7), l.atteintes[1].octet);
    EXPECT_TRUE(Case("CheckBoxAD7")->isChecked() == ((l.atteintes[1].octet & 0x80) != 0));
    EXPECT_EQ(b.JeuDe(), l.atteintes[2].octet);
    EXPECT_EQ(b.MaintienFoc(), l.atteintes[3].octet);
    EXPECT_FALSE(Liste()->isVisible());
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_NE(b, avant);
}
