// Open and Save through the window, with the dialogs answered by the test.
#include "Fenetre.h"

#include "Attendus.h"
#include "Dossier.h"

#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "model/BlocParametres.h"
#include "ui/Reperes.h"

using q7::BlocParametres;

namespace {

std::string Contenu(const QString& chemin) {
    return DossierTemporaire::Contenu(chemin.toStdString());
}
void Ecrit(const QString& chemin, const std::string& contenu) {
    DossierTemporaire::Ecrit(chemin.toStdString(), contenu);
}
std::string Octets(const BlocParametres& b, const q7::ReglagesMecaniques& r) {
    const auto o = q7::EncodeProjet(b, r);
    return {o.begin(), o.end()};
}

} // namespace

class Fichiers : public FenetreActive {
  protected:
    void SetUp() override {
        FenetreActive::SetUp();
        ASSERT_TRUE(dossier_.isValid());
    }
    QString Chemin(const QString& nom) const { return dossier_.filePath(nom); }
    void Sauve(const QString& nom) {
        reponsesSauver.push_back(Chemin(nom));
        QTest::mouseClick(form->findChild<QPushButton*>("ButtonSauvegarder"), Qt::LeftButton);
    }
    void Ouvre(const QString& nom) {
        reponsesOuvrir.push_back(Chemin(nom));
        QTest::mouseClick(form->findChild<QPushButton*>("ButtonOuvrir"), Qt::LeftButton);
    }
    // Runs configq7-cli in the test's folder; its exit status, and its standard error in
    // `erreur` when given.
    int Compagnon(const QStringList& arguments, QString* erreur = nullptr) {
        QProcess p;
        p.setWorkingDirectory(dossier_.path());
        p.start(QStringLiteral(CONFIGQ7_CLI), arguments);
        EXPECT_TRUE(p.waitForFinished(10000));
        if (erreur) *erreur = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    QTemporaryDir dossier_;
};

TEST_F(Fichiers, SaveRightAfterStartUp) {
    Sauve("monture");
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(form->NomFichierSauve, Chemin("monture.tm2"));
    EXPECT_EQ(Contenu(Chemin("monture.tm2")),
              Octets(BlocParametres::ParDefaut(), q7::ReglagesMecaniques::ParDefaut()));
    EXPECT_EQ(Contenu(Chemin("monture.hex")), ImageDefaut);
    EXPECT_EQ(echo.str(), EchoDefaut);
}

TEST_F(Fichiers, AnotherExtensionIsReplacedAndItsFileLeftAlone) {
    Ecrit(Chemin("monture.txt"), "notes");
    Sauve("monture.txt");
    EXPECT_EQ(Contenu(Chemin("monture.txt")), "notes");
    EXPECT_EQ(Contenu(Chemin("monture.tm2")).size(), 61u);
    EXPECT_EQ(Contenu(Chemin("monture.hex")).size(), 214u);
    // The dialog proposes the last path next time.
    Sauve("b");
    EXPECT_EQ(proposesSauver.last(), Chemin("monture.tm2"));
}

TEST_F(Fichiers, SavedProjectOpensToTheSameBytes) {
    Tape("EditFrequenceQuartz", "20000000");
    Tape("EditDureeTour", "0.1");
    Tape("EditPasParTour", "11520");
    Tape("EditPeriodeTimer", "600000");
    Clique("CheckBoxDe2");
    Tape("EditV2AD", "200");
    Tape("EditV3De", "150");
    Tape("EditMaintienFoc", "3");
    Tape("EditPwm5", "77");
    Tape("EditV4Foc", "9"); // hidden box: through the program only
    Sauve("projet");
    const std::string sauve = Contenu(Chemin("projet.tm2"));
    ASSERT_EQ(sauve.size(), 61u);

    // Back to the defaults in a new window, then open.
    erreurs.clear();
    SetUp();
    Ouvre("projet.tm2");
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(form->FrequenceQuartz, 20000000u);
    EXPECT_EQ(form->DureeTour, 0.1f);
    EXPECT_EQ(form->PasParTour, 11520u);
    EXPECT_EQ(Texte("EditV2AD"), "72"); // 200 is count 72 with the flag
    EXPECT_TRUE(Case("CheckBoxAD2")->isChecked());
    EXPECT_TRUE(Case("CheckBoxDe3")->isChecked()); // 150 s has bit 7
    EXPECT_EQ(Texte("EditV3De"), "150");
    Sauve("copie");
    EXPECT_EQ(Contenu(Chemin("copie.tm2")), sauve);
    EXPECT_EQ(form->NomFichierOuvert, Chemin("projet.tm2"));
}

// Dec's own gearing: its record, written by the companion, opens in Dec's boxes, saves back
// byte for byte, and the window's own typing writes the same record.
TEST_F(Fichiers, DecsOwnGearingOpensAndSavesByteForByte) {
    ASSERT_EQ(Compagnon({"new", "de"}), 0);
    ASSERT_EQ(Compagnon({"set", "de.tm2", "--axis", "De", "--teeth", "100", "--motor-steps",
                         "200", "--microsteps", "16"}),
              0);
    const std::string ecrit = Contenu(Chemin("de.tm2"));
    ASSERT_EQ(ecrit.size(), 79u);
    Ouvre("de.tm2");
    EXPECT_TRUE(erreurs.isEmpty() && avertissements.isEmpty())
        << (erreurs + avertissements).join('\n').toStdString();
    EXPECT_EQ(Texte("EditPasParTourDe"), "3200");
    EXPECT_EQ(Texte("EditDureeTourDe"), "861.640930");
    EXPECT_EQ(Texte("EditPasParTour"), "25600");
    EXPECT_FALSE(form->isWindowModified()) << "the window holds the file byte for byte";
    Sauve("copie");
    EXPECT_EQ(Contenu(Chemin("copie.tm2")), ecrit);

    // Typed in a new window: the same bytes.
    SetUp();
    Tape("EditPasParTourDe", "3200");
    Tape("EditDureeTourDe", "861.640930");
    Sauve("tape");
    EXPECT_EQ(Contenu(Chemin("tape.tm2")), ecrit);
    // RA's values again: geared like RA, the 61 bytes of the defaults.
    Tape("EditPasParTourDe", "25600");
    Tape("EditDureeTourDe", "598.361816");
    Sauve("commeAD");
    EXPECT_EQ(Contenu(Chemin("commeAD.tm2")),
              Octets(BlocParametres::ParDefaut(), q7::ReglagesMecaniques::ParDefaut()));
}

// Bytes after the 61st that are no record of Dec's mechanics open as RA's gearing, and the
// window says so.
TEST_F(Fichiers, ForeignTrailingBytesAreIgnoredAndSaid) {
    Ecrit(Chemin("queue.tm2"),
          Octets(BlocParametres::ParDefaut(), q7::ReglagesMecaniques::ParDefaut()) + "Q7De\x08");
    Ouvre("queue.tm2");
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    ASSERT_EQ(avertissements.size(), 1);
    EXPECT_TRUE(avertissements[0].contains(QString::fromStdString(q7::TexteSuiteIgnoree())))
        << avertissements[0].toStdString();
    EXPECT_FALSE(form->MecaniqueDe);
    EXPECT_EQ(Texte("EditPasParTourDe"), "25600");
}

// A file the window does not hold byte for byte opens as a change: the title says it and
// closing asks; a hidden row's mark alone makes Save ask too.
TEST_F(Fichiers, AFileTheWindowDoesNotHoldOpensModified) {
    form->show();
    BlocParametres b = BlocParametres::ParDefaut();
    Ecrit(Chemin("tenu.tm2"), Octets(b, q7::ReglagesMecaniques::ParDefaut()));
    Ouvre("tenu.tm2");
    EXPECT_FALSE(form->isWindowModified());
    b.SetMarqueFin(0x1234); // the window always writes 0xBCDE
    Ecrit(Chemin("marque.tm2"), Octets(b, q7::ReglagesMecaniques::ParDefaut()));
    Ouvre("marque.tm2");
    EXPECT_TRUE(form->isWindowModified());
    form->close();
    EXPECT_EQ(questionsFermeture.size(), 1);
    // V4, a hidden row: count 0 with its half step.
    b = BlocParametres::ParDefaut();
    b.SetVitessesAD(4, 0x80);
    Ecrit(Chemin("cache.tm2"), Octets(b, q7::ReglagesMecaniques::ParDefaut()));
    erreurs.clear();
    Ouvre("cache.tm2");
    EXPECT_FALSE(erreurs.isEmpty()) << "the division box of the hidden row";
    confirmations.clear();
    enregistrerQuandMeme = false;
    Sauve("x");
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(confirmations[0].contains(Edit("EditV4AD")->accessibleName()))
        << confirmations[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(Chemin("x.tm2").toStdString()));
}

TEST_F(Fichiers, MarkersAndEntryZeroComeFromTheActivation) {
    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetMarqueDebut(0x1111);
    bloc.SetMarqueFin(0x2222);
    bloc.SetVitessesAD(0, 9);
    bloc.SetVitessesDe(0, 9);
    bloc.SetVitessesFoc(0, 9);
    bloc.SetJeuDe(321);
    Ecrit(Chemin("bizarre.tm2"), Octets(bloc, q7::ReglagesMecaniques::ParDefaut()));
    Ouvre("bizarre.tm2");
    Sauve("bizarre2");
    BlocParametres attendu = BlocParametres::ParDefaut();
    attendu.SetJeuDe(321);
    EXPECT_EQ(Contenu(Chemin("bizarre2.tm2")),
              Octets(attendu, q7::ReglagesMecaniques::ParDefaut()));
}

TEST_F(Fichiers, A49ByteFileKeepsTheSettings) {
    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetPwm(2, 1);
    Ecrit(Chemin("bloc.tm2"), std::string(bloc.octets.begin(), bloc.octets.end()));
    Tape("EditPasParTour", "11520");
    Ouvre("bloc.tm2");
    EXPECT_EQ(form->ParamAffiche, bloc);
    EXPECT_EQ(form->ParamCourant.Pwm(2), 1);
    EXPECT_EQ(Texte("EditPasParTour"), "11520");
    EXPECT_TRUE(erreurs.isEmpty());
}

// A quiet NaN worm period computes and shows NaN: no error box.
TEST_F(Fichiers, QuietNaNWormPeriodOpensWithoutError) {
    std::string octets = Octets(BlocParametres::ParDefaut(), q7::ReglagesMecaniques::ParDefaut());
    octets.replace(57, 4, std::string("\x00\x00\xC0\x7F", 4));
    Ecrit(Chemin("nan.tm2"), octets);
    Ouvre("nan.tm2");
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(Texte("EditDureeTour"), "nan");
    EXPECT_EQ(Texte("EditPerPas"), "   nan");
}

TEST_F(Fichiers, FailedOpenChangesNothing) {
    Ecrit(Chemin("court.tm2"), std::string(20, '\x01'));
    ASSERT_EQ(::mkfifo(Chemin("tube.tm2").toLocal8Bit().constData(), 0644), 0);
    struct Cas {
        const char* nom;
        const char* raison;
    } cas[] = {{"absent.tm2", "introuvable"},
               {"court.tm2", "trop court"},
               {"tube.tm2", "ce n'est pas un fichier ordinaire"}}; // refused, not waited on
    Tape("EditJeuAD", "7"); // typed since the activation: must survive
    for (const auto& c : cas) {
        erreurs.clear();
        Ouvre(c.nom);
        ASSERT_EQ(erreurs.size(), 1) << c.nom;
        EXPECT_TRUE(erreurs[0].contains(c.nom)) << erreurs[0].toStdString();
        EXPECT_TRUE(erreurs[0].contains(c.raison)) << erreurs[0].toStdString();
        EXPECT_EQ(Texte("EditJeuAD"), "7");
        EXPECT_EQ(form->ParamCourant.JeuAD(), 7);
        EXPECT_EQ(form->ParamAffiche, BlocParametres::ParDefaut());
    }
}

TEST_F(Fichiers, WriteProtectedProjectOpens) {
    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetJeuAD(55);
    Ecrit(Chemin("lecture.tm2"), Octets(bloc, q7::ReglagesMecaniques::ParDefaut()));
    ASSERT_EQ(::chmod(Chemin("lecture.tm2").toLocal8Bit().constData(), 0444), 0);
    Ouvre("lecture.tm2");
    EXPECT_TRUE(erreurs.isEmpty());
    EXPECT_EQ(Texte("EditJeuAD"), "55");
}

TEST_F(Fichiers, FailedSaveIsShownAndLosesNothing) {
    Sauve("garde");
    const std::string projet = Contenu(Chemin("garde.tm2"));
    Tape("EditJeuAD", "7");

    // The image cannot be replaced: neither file changes.
    ASSERT_EQ(::mkfifo(Chemin("autre.hex").toLocal8Bit().constData(), 0644), 0);
    std::filesystem::copy_file(Chemin("garde.tm2").toStdString(),
                               Chemin("autre.tm2").toStdString());
    Sauve("autre");
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith("Sauvegarde impossible")) << erreurs[0].toStdString();
    EXPECT_TRUE(erreurs[0].contains("autre.hex : ce n'est pas un fichier ordinaire"))
        << erreurs[0].toStdString();
    EXPECT_EQ(Contenu(Chemin("autre.tm2")), projet);

    // A folder that does not exist.
    Sauve("absent/x");
    ASSERT_EQ(erreurs.size(), 2);
    EXPECT_TRUE(erreurs[1].contains("introuvable")) << erreurs[1].toStdString();
    EXPECT_FALSE(std::filesystem::exists(Chemin("absent").toStdString()));
}

TEST_F(Fichiers, CancelChangesNothing) {
    reponsesOuvrir.push_back(std::nullopt);
    QTest::mouseClick(form->findChild<QPushButton*>("ButtonOuvrir"), Qt::LeftButton);
    reponsesSauver.push_back(std::nullopt);
    QTest::mouseClick(form->findChild<QPushButton*>("ButtonSauvegarder"), Qt::LeftButton);
    EXPECT_TRUE(form->NomFichierOuvert.isEmpty());
    EXPECT_TRUE(form->NomFichierSauve.isEmpty());
    EXPECT_EQ(QDir(dossier_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
    EXPECT_TRUE(erreurs.isEmpty());
}

TEST_F(Fichiers, RefreshErrorDuringOpenIsShownOnce) {
    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetVitessesAD(4, 0); // a hidden row: the refresh ends there
    bloc.SetPwm(0, 99);
    Ecrit(Chemin("zero.tm2"), Octets(bloc, q7::ReglagesMecaniques::ParDefaut()));
    Ouvre("zero.tm2");
    EXPECT_EQ(erreurs, QStringList{"Division par zéro en virgule flottante."});
    EXPECT_EQ(Texte("EditPwm0"), "134");
}

// A project named on the command line: the defaults first, then Open as after its dialog,
// once only, and the Open dialog then proposes that path.
TEST_F(Fenetre, ProjectGivenAtStartOpensAfterTheDefaults) {
    QTemporaryDir dossier;
    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetJeuAD(77);
    bloc.SetPwm(4, 9);
    const QString chemin = dossier.filePath("donne.tm2");
    Ecrit(chemin, Octets(bloc, {20000000u, 11520u, 0.5f}));
    form->OuvreAuDemarrage(chemin);
    Active();
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(form->ParamAffiche, bloc);
    EXPECT_EQ(form->ParamCourant.JeuAD(), 77);
    EXPECT_EQ(Texte("EditFrequenceQuartz"), "20000000");
    EXPECT_EQ(form->NomFichierOuvert, chemin);
    Active(); // a later activation opens nothing again
    Tape("EditJeuAD", "5");
    Active();
    EXPECT_EQ(form->ParamCourant.JeuAD(), 5);

    // A file that cannot be read: the same message as Open, over the defaults.
    Fenetre::SetUp();
    erreurs.clear();
    form->OuvreAuDemarrage(dossier.filePath("absent.tm2"));
    Active();
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith("Ouverture du projet impossible"))
        << erreurs[0].toStdString();
    EXPECT_EQ(form->ParamCourant, BlocParametres::ParDefaut());
    reponsesOuvrir.push_back(std::nullopt);
    QTest::mouseClick(form->findChild<QPushButton*>("ButtonOuvrir"), Qt::LeftButton);
    EXPECT_EQ(proposesOuvrir.last(), dossier.filePath("absent.tm2"));
}

// The image beside an opened project: one box when it is not the project's, none otherwise.
TEST_F(Fichiers, OpeningSaysOnceWhenTheImageBesideIsFromAnotherSave) {
    Sauve("monture");
    BlocParametres autre = BlocParametres::ParDefaut();
    autre.SetJeuAD(4321);
    const std::string imageAutre = q7::TexteHex(q7::EnregistrementsBloc(autre));
    const std::string imagePropre = Contenu(Chemin("monture.hex"));
    struct Cas {
        const char* nom;
        std::optional<std::string> image; // none: removed
        const char* avertissement;        // a part of the box's text, or none
    } cas[] = {
        {"its own image", imagePropre, nullptr},
        {"no image", std::nullopt, nullptr},
        {"another save's image", imageAutre, "ne contient pas le même bloc"},
        {"a damaged image", std::string(":00000001FF\r\n"), "est illisible"},
    };
    for (const auto& c : cas) {
        std::filesystem::remove(Chemin("monture.hex").toStdString());
        if (c.image) Ecrit(Chemin("monture.hex"), *c.image);
        avertissements.clear();
        Ouvre("monture.tm2");
        EXPECT_TRUE(erreurs.isEmpty()) << c.nom;
        if (!c.avertissement) {
            EXPECT_TRUE(avertissements.isEmpty()) << c.nom;
            continue;
        }
        ASSERT_EQ(avertissements.size(), 1) << c.nom;
        EXPECT_TRUE(avertissements[0].contains(QString::fromUtf8(c.avertissement)))
            << c.nom << ": " << avertissements[0].toStdString();
        EXPECT_EQ(form->ParamCourant, BlocParametres::ParDefaut()) << c.nom; // opened all the same
    }
}

// The companion's set gives the bytes the window saves after the same edits and the same
// line of the list.
TEST_F(Fichiers, CompanionSetEqualsTheWindow) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Tape("EditJeuAD", "120");
    Tape("EditPwm3", "200");
    Tape("EditV2AD", "16");
    Clique("CheckBoxAD2");
    Tape("EditFrequenceQuartz", "16000000");
    Tape("EditDureeTour", "598.359985");
    QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
    const QRect ligne = Liste()->visualItemRect(Liste()->item(3));
    QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
    QTest::mouseDClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
    Sauve("fenetre");
    ASSERT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();

    ASSERT_EQ(Compagnon({"new", "compagnon"}), 0);
    ASSERT_EQ(Compagnon({"set", "compagnon.tm2", "JeuAD=120", "Pwm[3]=200", "VitessesAD[2]=16/2",
                         "FrequenceQuartz=16000000", "DureeTour=598.359985", "--timer-line", "4"}),
              0);
    EXPECT_EQ(Contenu(Chemin("compagnon.tm2")), Contenu(Chemin("fenetre.tm2")));
    EXPECT_EQ(Contenu(Chemin("compagnon.hex")), Contenu(Chemin("fenetre.hex")));
    // The line was applied: not the default period 708279 any more.
    EXPECT_NE(Contenu(Chemin("fenetre.tm2")).substr(2, 4), std::string("\xb7\xce\x0a\x00", 4));

    // The same verdicts: what marks a box in the window is what set refuses, for the same
    // reason.
    for (const auto& [edit, champ, valeur] :
         {std::tuple{"EditV2De", "VitessesDe[2]", "162"}, {"EditV7AD", "VitessesAD[7]", "300"}}) {
        Tape(edit, QString::fromLatin1(valeur));
        const QString raison = q7::RaisonMarque(Edit(edit));
        ASSERT_FALSE(raison.isEmpty()) << edit;
        QString refus;
        EXPECT_EQ(Compagnon({"set", "compagnon.tm2", QStringLiteral("%1=%2").arg(champ, valeur)},
                            &refus),
                  1);
        EXPECT_TRUE(refus.contains(raison)) << refus.toStdString() << " / " << raison.toStdString();
    }
}

// Every speed field with a count of 0, with and without the half step: the companion's set
// refuses it, or a window opens what it wrote without an error box and saves it back
// unchanged.
TEST_F(Fichiers, WhatSetWritesTheWindowOpensAndHolds) {
    int refuses = 0, tenus = 0;
    for (const char* table : {"VitessesAD", "VitessesDe", "VitessesFoc"})
        for (int n = 1; n <= 7; ++n)
            for (const char* valeur : {"0", "0/2"}) {
                const QString champ = QStringLiteral("%1[%2]=%3").arg(table).arg(n).arg(valeur);
                ASSERT_EQ(Compagnon({"new", "p"}), 0);
                if (Compagnon({"set", "p.tm2", champ}) != 0) {
                    ++refuses;
                    continue;
                }
                SetUp(); // a window just started
                Ouvre("p.tm2");
                EXPECT_TRUE(erreurs.isEmpty()) << champ.toStdString() << ": "
                                               << erreurs.join('|').toStdString();
                erreurs.clear();
                Sauve("q");
                EXPECT_EQ(Contenu(Chemin("q.tm2")), Contenu(Chemin("p.tm2"))) << champ.toStdString();
                ++tenus;
            }
    // Rows 2 to 7 of both axes refuse a count of 0 (14 fields, less VitessesDe[3], twice);
    // the half step is no speed of the focus or of the acceleration time.
    EXPECT_EQ(refuses, 11 * 2 + 8);
    EXPECT_EQ(tenus, 42 - refuses);
}

// --timer-line applies a line as a double click does in a window that has just opened the
// project: the count of the line, with the half step that V1's box shows.
TEST_F(Fichiers, TimerLineKeepsTheHalfStepTheWindowShows) {
    const struct {
        const char *ad, *de;
    } cas[] = {{"33", "33"}, {"33/2", "33"}, {"33", "33/2"}, {"0/2", "0/2"}};
    for (const auto& c : cas) {
        const QString v1 = QStringLiteral("%1 %2").arg(c.ad, c.de);
        ASSERT_EQ(Compagnon({"new", "p"}), 0);
        ASSERT_EQ(Compagnon({"set", "p.tm2", QStringLiteral("VitessesAD[1]=%1").arg(c.ad),
                             QStringLiteral("VitessesDe[1]=%1").arg(c.de)}),
                  0)
            << v1.toStdString();
        Ecrit(Chemin("w.tm2"), Contenu(Chemin("p.tm2")));
        ASSERT_EQ(Compagnon({"set", "p.tm2", "--timer-line", "2"}), 0) << v1.toStdString();
        SetUp();
        Ouvre("w.tm2");
        QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
        const QRect ligne = Liste()->visualItemRect(Liste()->item(1));
        QTest::mouseClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
        QTest::mouseDClick(Liste()->viewport(), Qt::LeftButton, {}, ligne.center());
        Sauve("w2");
        EXPECT_TRUE(erreurs.isEmpty()) << v1.toStdString() << erreurs.join('|').toStdString();
        EXPECT_EQ(Contenu(Chemin("w2.tm2")), Contenu(Chemin("p.tm2"))) << v1.toStdString();
    }
}

namespace {

// Another process holding the folder's lock as a save does, until it is killed or `duree`
// seconds have passed.
struct Tenant {
    QProcess p;
    Tenant(const QString& dossier, const QString& duree) {
        p.start(QStringLiteral("flock"),
                {QStringLiteral("-x"), dossier + QStringLiteral("/.cq7.verrou"), QStringLiteral("-c"),
                 QStringLiteral("echo pris; sleep ") + duree});
        EXPECT_TRUE(p.waitForReadyRead(5000));
        EXPECT_EQ(p.readAll(), "pris\n");
    }
    ~Tenant() {
        p.kill();
        p.waitForFinished();
    }
};

// What the test saw while the window waited: ticks of a timer (the event loop ran), the
// waiting dialog's text, and what it did then.
struct Spectateur {
    QTimer minuterie;
    int tours = 0;
    QString texte;
    std::function<void(QProgressDialog*)> quandVisible;
    explicit Spectateur(TForm1* form) {
        QObject::connect(&minuterie, &QTimer::timeout, [this, form] {
            ++tours;
            auto* d = form->findChild<QProgressDialog*>(QStringLiteral("AttenteVerrou"));
            if (d != nullptr && d->isVisible() && texte.isEmpty()) {
                texte = d->labelText();
                if (quandVisible) quandVisible(d);
            }
        });
        minuterie.start(10);
    }
};

} // namespace

// Another process holds the lock: the window keeps running its events, names the holder,
// lets nothing else start, and a cancel writes nothing.
TEST_F(Fichiers, ASaveWaitingForTheLockKeepsTheWindowAliveAndCanBeCancelled) {
    Tenant tenant(dossier_.path(), QStringLiteral("30"));
    const QString jeu = Texte("EditJeuAD");
    Spectateur vu(form.get());
    vu.quandVisible = [this](QProgressDialog* d) {
        // No second operation meanwhile: a click on Open, or Save's handler called as an
        // assistive technology would, opens no dialog (an unexpected one fails the test).
        QTest::mouseClick(form->findChild<QPushButton*>("ButtonOuvrir"), Qt::LeftButton);
        form->ButtonSauvegarderClick();
        QTest::keyClicks(Edit("EditJeuAD"), QStringLiteral("9"));
        auto* annuler = d->findChild<QPushButton*>();
        ASSERT_NE(annuler, nullptr);
        QTest::mouseClick(annuler, Qt::LeftButton);
    };
    Sauve("monture");
    EXPECT_TRUE(vu.texte.contains(QStringLiteral("flock, pid %1").arg(tenant.p.processId())))
        << vu.texte.toStdString();
    EXPECT_GT(vu.tours, 10);
    EXPECT_EQ(Texte("EditJeuAD"), jeu) << "typing reached the window during the wait";
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(QDir(dossier_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".cq7.verrou")});
    EXPECT_TRUE(echo.str().empty());
    EXPECT_EQ(form->findChild<QProgressDialog*>(QStringLiteral("AttenteVerrou")), nullptr);
}

// Escape in the waiting dialog cancels as its button does; a close asked for meanwhile is
// done once the wait is over.
TEST_F(Fichiers, EscapeCancelsTheWaitAndACloseWaitsForIt) {
    Tenant tenant(dossier_.path(), QStringLiteral("30"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Spectateur vu(form.get());
    vu.quandVisible = [this](QProgressDialog* d) {
        EXPECT_FALSE(form->close()); // not now
        d->activateWindow();
        QTest::keyClick(d, Qt::Key_Escape);
    };
    Sauve("monture");
    EXPECT_FALSE(vu.texte.isEmpty()) << "the wait was shown";
    EXPECT_FALSE(QFile::exists(Chemin("monture.tm2"))) << "Escape did not cancel";
    EXPECT_TRUE(form->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 2000); // closed after the wait
}

// A close asked for while a save waits for the lock is done once the save has ended, also
// when the project had unsaved changes before (the save saved them).
TEST_F(Fichiers, ACloseDuringTheWaitClosesAfterTheSave) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Tape("EditJeuAD", "120");
    {
        Tenant tenant(dossier_.path(), QStringLiteral("0.8"));
        Spectateur vu(form.get());
        vu.quandVisible = [this](QProgressDialog*) { EXPECT_FALSE(form->close()); };
        Sauve("monture");
        EXPECT_FALSE(vu.texte.isEmpty()) << "the wait was shown";
    }
    EXPECT_TRUE(QFile::exists(Chemin("monture.tm2")));
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 3000);
    EXPECT_TRUE(questionsFermeture.isEmpty()) << "saved: nothing to ask";
}

// Once the other save ends, the waiting save and open go on by themselves.
TEST_F(Fichiers, SaveAndOpenGoOnWhenTheLockIsFree) {
    {
        Tenant tenant(dossier_.path(), QStringLiteral("0.8"));
        Spectateur vu(form.get());
        Sauve("monture");
        EXPECT_FALSE(vu.texte.isEmpty()) << "the wait was shown";
    }
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(Contenu(Chemin("monture.hex")), ImageDefaut);
    Ecrit(Chemin("monture.tm2"), Octets(BlocParametres::ParDefaut(), {1, 2, 3.0f}));
    {
        Tenant tenant(dossier_.path(), QStringLiteral("0.8"));
        Spectateur vu(form.get());
        Ouvre("monture.tm2");
        EXPECT_FALSE(vu.texte.isEmpty()) << "the wait was shown";
    }
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(form->FrequenceQuartz, 1u);
}

// Files a killed save left are named on opening; the next save keeps them visible and says
// where.
TEST_F(Fichiers, WhatAKilledSaveLeftIsNamedAndKept) {
    Sauve("monture");
    BlocParametres ancien = BlocParametres::ParDefaut();
    ancien.SetJeuAD(77);
    const std::string octets = Octets(ancien, q7::ReglagesMecaniques::ParDefaut());
    Ecrit(Chemin(".cq7-monture.0123456789"), octets);
    Ouvre("monture.tm2");
    ASSERT_EQ(avertissements.size(), 1);
    EXPECT_TRUE(avertissements[0].contains(Chemin(".cq7-monture.0123456789")))
        << avertissements[0].toStdString();
    avertissements.clear();
    Sauve("monture");
    ASSERT_EQ(avertissements.size(), 1);
    EXPECT_TRUE(avertissements[0].contains(Chemin("monture.tm2.precedent")))
        << avertissements[0].toStdString();
    EXPECT_EQ(Contenu(Chemin("monture.tm2.precedent")), octets);
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
}

// Save with a box whose bytes mean something else: the box lists it first. Annuler writes
// nothing and asks for no file; saved anyway, the bytes are the window's own.
TEST_F(Fichiers, SaveWithAMarkedBoxAsksFirst) {
    Tape("EditV2De", "162");
    Tape("EditJeuAD", "70000");
    enregistrerQuandMeme = false;
    Sauve("p");
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(proposesSauver.isEmpty()); // no save dialog
    EXPECT_FALSE(QFile::exists(Chemin("p.tm2")));
    EXPECT_FALSE(QFile::exists(Chemin("p.hex")));
    // Said once the question is gone, for whoever did not see it close.
    EXPECT_EQ(form->findChild<QWidget*>("Annonce")->accessibleName(), "Rien n'a été enregistré.");
    reponsesSauver.clear();
    const QString& liste = confirmations.front();
    EXPECT_TRUE(liste.contains(Edit("EditV2De")->accessibleName() +
                               " : un compte de 128 à 255 met le demi-pas : le contrôleur lit "
                               "34 avec le demi-pas"))
        << liste.toStdString();
    EXPECT_TRUE(liste.contains(Edit("EditJeuAD")->accessibleName() + " : au-delà"))
        << liste.toStdString();

    enregistrerQuandMeme = true;
    Sauve("p");
    EXPECT_EQ(confirmations.size(), 2);
    BlocParametres attendu = BlocParametres::ParDefaut();
    attendu.SetVitessesDe(2, 0xA2);
    attendu.SetJeuAD(4464);
    EXPECT_EQ(Contenu(Chemin("p.tm2")), Octets(attendu, q7::ReglagesMecaniques::ParDefaut()));

    // Nothing marked: no box.
    Tape("EditV2De", "16");
    Tape("EditJeuAD", "100");
    Sauve("q");
    EXPECT_EQ(confirmations.size(), 2);
    EXPECT_TRUE(QFile::exists(Chemin("q.tm2")));
}

// Once opened or saved, the title names the project and marks unsaved changes; a save
// clears the mark and is said; closing with changes can save first.
TEST_F(Fichiers, TheTitleNamesTheProjectAndItsUnsavedChanges) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString titre = QStringLiteral("Programme de configuration de TALMIVO Q7");
    Sauve("monture");
    EXPECT_EQ(form->windowTitle(), "monture.tm2[*] - " + titre);
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(form->findChild<QWidget*>("Annonce")->accessibleName(),
              "monture.tm2 et monture.hex enregistrés");
    Tape("EditJeuAD", "120");
    EXPECT_TRUE(form->isWindowModified());

    // Enregistrer from the close question: saved, then closed.
    reponseFermeture = q7::Plateforme::Fermeture::Enregistrer;
    reponsesSauver.push_back(Chemin("monture"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questionsFermeture.size(), 1);
    EXPECT_EQ(Contenu(Chemin("monture.tm2")).substr(30, 2), std::string("\x78\x00", 2));

    SetUp(); // a window just started opens it: no changes
    form->show();
    Ouvre("monture.tm2");
    EXPECT_EQ(form->windowTitle(), "monture.tm2[*] - " + titre);
    EXPECT_FALSE(form->isWindowModified());
    // Enregistrer, then the save dialog cancelled: the window stays.
    Tape("EditJeuDe", "7");
    reponsesSauver.push_back(std::nullopt);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}
