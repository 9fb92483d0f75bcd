// What the window shows against what the saved bytes mean: the boxes marked with their
// reason, the displays and the pulse width that follow the timer period.
#include "Fenetre.h"

#include <QDialog>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>

#include "model/Conversions.h"
#include "model/Formulaire.h"
#include "ui/Reperes.h"

namespace {

QString Annonce(const TForm1* form) {
    return form->findChild<QWidget*>(QStringLiteral("Annonce"))->accessibleName();
}

} // namespace

// Typed values whose bytes the controller reads otherwise: marked, with the reason in the
// tooltip and the accessible description, and said in the edit's one notification. The
// bytes stay the described ones.
TEST_F(FenetreActive, BoxesWhoseBytesMeanSomethingElseAreMarked) {
    struct Cas {
        const char* edit;
        const char* texte;
        std::function<unsigned(const q7::BlocParametres&)> octet;
        unsigned attendu;
        const char* raison;
    } cas[] = {
        {"EditV2De", "162", [](const auto& b) { return b.VitessesDe(2); }, 0xA2,
         "un compte de 128 à 255 met le demi-pas : le contrôleur lit 34 avec le demi-pas"},
        {"EditV7AD", "-1", [](const auto& b) { return b.VitessesAD(7); }, 255,
         "négatif, gardé en complément à deux : le contrôleur lit 127 avec le demi-pas"},
        {"EditJeuAD", "70000", [](const auto& b) { return b.JeuAD(); }, 4464,
         "au-delà de la limite <65536, seuls les 16 bits de poids faible restent : le "
         "contrôleur lit 4464"},
        {"EditTranchePec", "300", [](const auto& b) { return b.TranchesPec(); }, 44,
         "au-delà de la limite <256, seuls les 8 bits de poids faible restent : le contrôleur "
         "lit 44"},
        {"EditPwm0", "300", [](const auto& b) { return b.Pwm(0); }, 44,
         "au-delà de la limite <256, seuls les 8 bits de poids faible restent : le contrôleur "
         "lit 44"},
        {"EditV1Foc", "-1", [](const auto& b) { return b.VitessesFoc(1); }, 255,
         "négatif, gardé en complément à deux : le contrôleur lit 255"},
        {"EditMaintienFoc", "3,5", [](const auto& b) { return b.MaintienFoc(); }, 4,
         "seul le début « 3 » du texte est lu : le contrôleur lit 4 IT (2.83 ms)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.edit);
        QLineEdit* e = Edit(c.edit);
        const QString bulle = e->toolTip(), description = e->accessibleDescription();
        Tape(c.edit, QString::fromUtf8(c.texte));
        EXPECT_EQ(c.octet(form->ParamCourant), c.attendu);
        EXPECT_EQ(q7::RaisonMarque(e), QString::fromUtf8(c.raison));
        auto* marque = e->findChild<QWidget*>(QStringLiteral("MarqueVerdict"));
        ASSERT_NE(marque, nullptr);
        EXPECT_TRUE(marque->isVisibleTo(e));
        EXPECT_TRUE(e->toolTip().startsWith(bulle));
        EXPECT_TRUE(e->toolTip().endsWith(QString::fromUtf8(c.raison)));
        EXPECT_TRUE(e->accessibleDescription().endsWith(QString::fromUtf8(c.raison)));
        // Told once, when the typing pauses.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Annonce(form.get()).count(QString::fromUtf8(c.raison)) == 1; }, 2000))
            << Annonce(form.get()).toStdString();
        // A held value takes the mark away, and the box's own texts come back.
        Tape(c.edit, QStringLiteral("1"));
        EXPECT_TRUE(q7::RaisonMarque(e).isEmpty());
        EXPECT_FALSE(marque->isVisibleTo(e));
        EXPECT_EQ(e->toolTip(), bulle);
        EXPECT_EQ(e->accessibleDescription(), description);
    }
    EXPECT_TRUE(form->ChampsMarques().isEmpty());
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('|').toStdString();
}

// The same count with its box ticked is what the controller reads: no mark.
TEST_F(FenetreActive, TheHalfStepByItsBoxIsHeld) {
    Tape("EditV2De", "162");
    EXPECT_EQ(form->ChampsMarques().size(), 1);
    Tape("EditV2De", "34");
    Clique("CheckBoxDe2");
    EXPECT_EQ(form->ParamCourant.VitessesDe(2), 0xA2);
    EXPECT_TRUE(form->ChampsMarques().isEmpty());
}

// A new period recomputes the focus times from their counts, and converts the pulse width's
// milliseconds again: 3.54 ms is count 8 with line 1's 449490 ns.
TEST_F(FenetreActive, FocusTimesAndPulseWidthFollowTheTimerPeriod) {
    Tape("EditV1Foc", "20");
    ASSERT_EQ(Texte("EditMsFoc1"), " 14.17");
    auto verifie = [this](std::uint32_t periode, std::uint8_t maintien) {
        EXPECT_EQ(form->ParamCourant.PeriodeTimer(), periode);
        EXPECT_EQ(form->ParamCourant.MaintienFoc(), maintien);
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(Texte(QStringLiteral("EditMsFoc%1").arg(n).toLatin1().constData()),
                      QString::fromStdString(q7::TexteMsFoc(form->ParamCourant.VitessesFoc(n),
                                                            periode)))
                << n;
        EXPECT_EQ(Texte("EditMaintienFoc"), "  3.54"); // the text stays; its count follows
    };
    // From a line of the list.
    QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
    const QRect ligne = Liste()->visualItemRect(Liste()->item(0));
    QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
    QTest::mouseDClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
    verifie(449490, 8);
    EXPECT_EQ(Texte("EditMsFoc1"), "  8.99");
    // Typed.
    Tape("EditPeriodeTimer", "708279");
    verifie(708279, 5);
    // A period of 0 converts nothing: the count stays, and the box says so.
    Tape("EditPeriodeTimer", "0");
    EXPECT_EQ(form->ParamCourant.MaintienFoc(), 5);
    EXPECT_EQ(q7::RaisonMarque(Edit("EditMaintienFoc")),
              "la période d'IT est 0 : la durée ne peut être convertie : le contrôleur lit 5 "
              "IT, converti avec l'ancienne période");
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('|').toStdString();
    Tape("EditPeriodeTimer", "708279");
    EXPECT_TRUE(form->ChampsMarques().isEmpty());
}

// Closing asks only when the project has changes that are not saved; Annuler keeps the
// window.
TEST_F(FenetreActive, ClosingAsksOnlyWithUnsavedChanges) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), "Programme de configuration de TALMIVO Q7");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(questionsFermeture.isEmpty());

    form->show();
    Tape("EditJeuAD", "120");
    reponseFermeture = q7::Plateforme::Fermeture::Annuler;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(questionsFermeture.size(), 1);
    EXPECT_TRUE(form->isVisible());
    // Typed back to what it was: nothing to save any more.
    Tape("EditJeuAD", "100");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questionsFermeture.size(), 1);

    form->show();
    Tape("EditJeuAD", "120");
    reponseFermeture = q7::Plateforme::Fermeture::FermerSansEnregistrer;
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(reponsesSauver.empty() && proposesSauver.isEmpty());
}

// The speeds in the sky's units: in the displays' tooltips and descriptions, following every
// change, and whole in the summary dialog (Ctrl+R), as the companion's show prints it.
TEST_F(FenetreActive, SpeedsInTheSkysUnits) {
    EXPECT_EQ(Edit("EditXAD1")->toolTip(), "1.00 x sidéral, 15.04\"/s, 0.0042 °/s");
    EXPECT_EQ(Edit("EditXAD1")->accessibleDescription(), Edit("EditXAD1")->toolTip());
    EXPECT_EQ(Edit("EditMsFoc1")->toolTip(), "23.37 ms entre deux impulsions, 42.8 impulsions/s");
    Clique("CheckBoxAD7"); // count 1 with the half step: 8 x 33
    // Its value, cut in its box, follows in the tooltip.
    EXPECT_TRUE(Edit("EditXAD7")->toolTip().startsWith("264.00 x sidéral, 3970.89\"/s, 1.1030 °/s"))
        << Edit("EditXAD7")->toolTip().toStdString();

    QStringList noms, valeurs;
    QString copie, copieLigne;
    q7::Plateforme p = Plateforme();
    p.resume = [&](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("TableResume"));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->columnCount(), 2);
        for (int i = 0; i < table->rowCount(); ++i) {
            noms << table->item(i, 0)->text();
            valeurs << table->item(i, 1)->text();
        }
        // The copy button takes the whole text; Ctrl+C, the selected row's line.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("CopierResume")), Qt::LeftButton);
        copie = QGuiApplication::clipboard()->text();
        table->setCurrentCell(1, 1);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        copieLigne = QGuiApplication::clipboard()->text();
    };
    form = std::make_unique<TForm1>(p);
    Active();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    const q7::ReglagesMecaniques r{form->FrequenceQuartz, form->PasParTour, form->DureeTour,
                                   form->MecaniqueDe};
    const QString texte =
        QString::fromStdString(q7::TexteResume(form->ParamCourant, r, q7::NomsResume::Fenetre));
    EXPECT_EQ(copie, texte);
    ASSERT_EQ(noms.size(), 24); // 7 rows of RA, 6 of Dec, 7 of Focus, the microsteps and PEC
    EXPECT_EQ(copieLigne, texte.split('\n')[1] + '\n');
    // A row a line, in the window's words, the hidden rows said to be hidden.
    QStringList lignes;
    for (int i = 0; i < noms.size(); ++i) lignes << noms[i] + " : " + valeurs[i];
    EXPECT_EQ(lignes.join('\n') + '\n', texte);
    EXPECT_EQ(noms[0], "Suivi (1X), AD");
    EXPECT_TRUE(valeurs[0].startsWith("1.00 x sidéral, 15.04\"/s")) << valeurs[0].toStdString();
    const auto v4 = noms.indexOf("V4 (Find), De");
    ASSERT_GE(v4, 0) << noms.join('|').toStdString();
    EXPECT_EQ(valeurs[v4].toStdString(), "5.50 x sidéral, 82.73\"/s, 0.0230 °/s (ligne cachée)");
    EXPECT_EQ(valeurs[noms.indexOf("Découpage PEC")].toStdString(), "1 x 45 µpas par tranche = 45 µpas, mais un tour de vis en compte 25600");
    for (const QString& n : noms) EXPECT_FALSE(n.contains('[')) << n.toStdString();
}

// From a builder's targets: 0.5 x sidereal is count 66 on the whole step, 264 x is count 1
// with the half step, its box ticked; 30" of backlash are 85 microsteps. The dialog shows
// what a number gives before OK.
TEST_F(Fenetre, SpeedsAndBacklashFromTargets) {
    QStringList vus;
    std::string reponse;
    q7::Plateforme p = Plateforme();
    p.cible = [&](QWidget*, const QString&, const QString&,
                  const std::function<std::pair<QString, bool>(const std::string&)>& resultat) {
        const auto [texte, applicable] = resultat(reponse);
        vus << texte;
        return applicable ? std::optional(reponse) : std::nullopt;
    };
    form = std::make_unique<TForm1>(p);
    Active();
    reponse = "0.5";
    form->FacteurClick(Edit("EditV2De"));
    EXPECT_EQ(Texte("EditV2De"), "66");
    EXPECT_EQ(form->ParamCourant.VitessesDe(2), 66);
    reponse = "264x";
    form->FacteurClick(Edit("EditV7AD"));
    EXPECT_EQ(Texte("EditV7AD"), "1");
    EXPECT_TRUE(Case("CheckBoxAD7")->isChecked());
    EXPECT_EQ(form->ParamCourant.VitessesAD(7), 0x81);
    reponse = "30";
    form->ArcsecClick(Edit("EditJeuAD"));
    EXPECT_EQ(form->ParamCourant.JeuAD(), 85);
    // In the sky's units and in ms; a target no byte comes near is said, never applied.
    reponse = "0.1379deg/s";
    form->CibleClick(Edit("EditV7De"));
    EXPECT_EQ(form->ParamCourant.VitessesDe(7), 1);
    reponse = "0.71ms";
    form->CibleClick(Edit("EditV7Foc"));
    EXPECT_EQ(form->ParamCourant.VitessesFoc(7), 1);
    reponse = "1e-300x";
    form->FacteurClick(Edit("EditV2AD"));
    EXPECT_EQ(form->ParamCourant.VitessesAD(2), 16);
    EXPECT_EQ(vus, (QStringList{"66 : 0.50x (écart +0.00%)", "1/2 : 264.00x (écart +0.00%)",
                                "85 : 29.9\" (écart -0.39%)", "1 : 0.138 °/s (écart -0.02%)",
                                "1 : 0.71 ms (écart -0.24%)", "127 : 0.26x (écart +3e+301%)"}));
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('|').toStdString();
}

// Marks that depend on the half-step box and on the float's range: what the byte holds once
// the window has stopped, not what the box shows.
TEST_F(FenetreActive, MarksFollowTheByteWhereTheWindowStops) {
    const struct {
        const char* texte;
        bool coche;
        const char* raison; // "" when held
        std::uint8_t octet;
    } cas[] = {
        {"0", true, "un compte de 0 arrête la fenêtre avant le demi-pas de sa case : le contrôleur lit 0", 0},
        {"0", false, "", 0},
        {"256", true, "au-delà de la limite <128, seuls les 8 bits de poids faible restent : le contrôleur lit 0", 0},
        {"162", true, "un compte de 128 à 255 met le demi-pas : le contrôleur lit 34 avec le demi-pas", 0xA2},
    };
    for (const auto& c : cas) {
        if (Case("CheckBoxAD2")->isChecked() != c.coche) Clique("CheckBoxAD2");
        Tape("EditV2AD", QString::fromLatin1(c.texte));
        EXPECT_EQ(q7::RaisonMarque(Edit("EditV2AD")).toStdString(), c.raison) << c.texte << c.coche;
        EXPECT_EQ(form->ParamCourant.VitessesAD(2), c.octet) << c.texte << c.coche;
    }
    erreurs.clear();
    for (const char* duree : {"3.5e38", "1e39"}) {
        Tape("EditDureeTour", QString::fromLatin1(duree));
        EXPECT_TRUE(q7::RaisonMarque(Edit("EditDureeTour")).contains("inf"))
            << duree << " " << q7::RaisonMarque(Edit("EditDureeTour")).toStdString();
    }
    Tape("EditDureeTour", "3.4e38");
    EXPECT_TRUE(q7::RaisonMarque(Edit("EditDureeTour")).isEmpty());
}

// Typed at a person's pace, 150 ms a key, a marked box is told once, when the typing pauses.
TEST_F(FenetreActive, AMarkTypedKeyByKeyIsToldOnce) {
    struct Apparitions : QObject {
        int fois = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show) ++fois;
            return false;
        }
    } apparitions;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* annonce = form->findChild<QWidget*>("Annonce");
    annonce->installEventFilter(&apparitions);
    QLineEdit* e = Edit("EditV2De");
    e->selectAll();
    for (const char touche : std::string("162")) {
        QTest::keyClick(e, touche);
        QTest::qWait(150);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return apparitions.fois > 0; }, 2000));
    QTest::qWait(500);
    EXPECT_EQ(apparitions.fois, 1);
    EXPECT_TRUE(annonce->accessibleName().contains(q7::RaisonMarque(e)))
        << annonce->accessibleName().toStdString();
}

// Ctrl+Q closes the window, with the close question when something is not saved.
TEST_F(FenetreActive, CtrlQClosesAfterTheQuestion) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Tape("EditJeuAD", "120");
    reponseFermeture = q7::Plateforme::Fermeture::Annuler;
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(questionsFermeture.size(), 1);
    EXPECT_TRUE(form->isVisible());
    reponseFermeture = q7::Plateforme::Fermeture::FermerSansEnregistrer;
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}
