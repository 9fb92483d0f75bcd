// The main window: all state of the tool and every handler bound to its controls.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/Fichiers.h"
#include "files/Paire.h"
#include "model/BlocParametres.h"
#include "model/Fenetre.h"
#include "model/Formulaire.h"
#include "timing/Mecanique.h"
#include "ui/Accessibilite.h"
#include "ui/Couplage.h"
#include "ui/DialogueObjectifs.h"

class QCheckBox;
class QDialog;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q7 {

struct Candidat;

inline const QString TitreApplication = QStringLiteral("configQ7");
inline const QString FiltreProjet = QStringLiteral("TALMIVO 2 (*.tm2)");

// What the window asks of the desktop, injectable so that tests run without a person.
struct Plateforme {
    using Dialogue = std::function<std::optional<QString>(QWidget* parent, const QString& propose,
                                                          const QString& filtre)>;
    // `sujet`: the name of the control whose handler the message comes from, or empty.
    using Boite = std::function<void(QWidget* parent, const QString& titre, const QString& texte,
                                     const QString& sujet)>;
    Boite erreur;
    Boite avertissement; // something the user must know, not a failure
    Dialogue ouvrir;
    Dialogue sauver;
    // The mechanics dialog: the values on OK (Dec's none while geared like RA), none on
    // Cancel.
    std::function<std::optional<q7::MecaniquesCalculees>(QWidget* parent)> mecanique;
    // Save with fields whose saved bytes will not mean what they show: true to save anyway.
    std::function<bool(QWidget* parent, const QString& titre, const QString& texte)> confirme;
    // Shows the summary dialog (a test closes it); none: its own modal run.
    std::function<void(QDialog* dialogue)> resume;
    // Shows a control's guide (What's This); none: its own modal run.
    std::function<void(QDialog* dialogue)> fiche;
    // Asks a target (a factor, arc-seconds, ms...): `resultat` says what a text gives and
    // whether it may be applied. The text on OK, none on Cancel.
    std::function<std::optional<std::string>(
        QWidget* parent, const QString& titre, const QString& libelle,
        const std::function<std::pair<QString, bool>(const std::string&)>& resultat)>
        cible;
    // The targets dialog: the targets and the line chosen on OK, none on Cancel.
    std::function<std::optional<q7::ChoixObjectifs>(QWidget* parent, const q7::BlocParametres&,
                                                    const q7::ReglagesMecaniques&)>
        objectifs;
    // Closing with unsaved changes.
    enum class Fermeture { Enregistrer, FermerSansEnregistrer, Annuler };
    std::function<Fermeture(QWidget* parent, const QString& titre, const QString& texte)>
        fermeture;
    std::ostream* echo = nullptr; // receives the data records of every saved image, else
                                  // standard output
    // Gives the window the keyboard focus again once a box, dialog or menu has closed:
    // without a window manager, nobody else does.
    std::function<void(QWidget* fenetre)> active;

    // Qt's own dialogs and message box, standard output for the echo.
    static Plateforme Bureau();
};

} // namespace q7

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm1(q7::Plateforme plateforme = q7::Plateforme::Bureau(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // The candidate list, built the first time it is needed.
    QListWidget* ListeTimer();

    // The working copy (saved, exported) and the display copy (filled by the defaults and
    // Open) of the block, the mechanical settings, and the paths last chosen.
    q7::BlocParametres ParamCourant;
    q7::BlocParametres ParamAffiche;
    std::uint32_t FrequenceQuartz = 0;
    std::uint32_t PasParTour = 0;
    float DureeTour = 0;
    float PeriodePas = 0;
    // Dec's own gearing; none while Dec is geared like RA, whose boxes its own then follow.
    std::optional<q7::MecaniqueAxe> MecaniqueDe;
    QString NomFichierOuvert;
    QString NomFichierSauve;

    // Start-up and refresh.
    void FormOnActivate(QObject* Sender = nullptr);
    void AfficheParametres();

    // Mechanical settings and step period.
    void EditFrequenceQuartzChange(QObject* Sender = nullptr);
    void EditDureeTourChange(QObject* Sender = nullptr);
    void EditPasParTourChange(QObject* Sender = nullptr);
    void EditPeriodeTimerChange(QObject* Sender = nullptr);
    void ModifPerPasChange(QObject* Sender = nullptr);
    // Dec's worm period and microsteps per turn, beside RA's.
    void EditDureeTourDeChange(QObject* Sender = nullptr);
    void EditPasParTourDeChange(QObject* Sender = nullptr);
    // "Calculer depuis la mécanique…" in the context menu of the mechanics boxes: the values
    // of both axes typed in as a user would.
    void CalculeMecaniqueClick(QObject* Sender = nullptr);

    // Timer period search.
    void EditPeriodeClick(QObject* Sender = nullptr);
    void CalculeValeursTimer();
    void ListBoxValeurTimerDblClick(QObject* Sender = nullptr);
    // "Objectifs…" (the list's and the period box's context menu, Ctrl+J): the line plan
    // chose, applied as a double click, then each target's bytes typed into its boxes.
    void ObjectifsClick(QObject* Sender = nullptr);

    // Drive settings.
    void EditTranchePecChange(QObject* = nullptr) { gestionnaires_.Change("EditTranchePec"); }
    void EditPasParTrancheChange(QObject* = nullptr) { gestionnaires_.Change("EditPasParTranche"); }
    void EditJeuADChange(QObject* = nullptr) { gestionnaires_.Change("EditJeuAD"); }
    void EditJeuDeChange(QObject* = nullptr) { gestionnaires_.Change("EditJeuDe"); }
    void EditPwm0Change(QObject* = nullptr) { gestionnaires_.Pwm(0); }
    void EditPwm1Change(QObject* = nullptr) { gestionnaires_.Pwm(1); }
    void EditPwm2Change(QObject* = nullptr) { gestionnaires_.Pwm(2); }
    void EditPwm3Change(QObject* = nullptr) { gestionnaires_.Pwm(3); }
    void EditPwm4Change(QObject* = nullptr) { gestionnaires_.Pwm(4); }
    void EditPwm5Change(QObject* = nullptr) { gestionnaires_.Pwm(5); }
    void EditPwm6Change(QObject* = nullptr) { gestionnaires_.Pwm(6); }
    void EditPwm7Change(QObject* = nullptr) { gestionnaires_.Pwm(7); }
    void EditPwm8Change(QObject* = nullptr) { gestionnaires_.Pwm(8); }
    void EditV3DeChange(QObject* Sender = nullptr);
    void EditMaintienFocChange(QObject* Sender = nullptr);

    // Speed tables.
    void EditV1ADChange(QObject* = nullptr) { gestionnaires_.VitesseV1(q7::Axe::AD); }
    void EditV2ADChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::AD, 2); }
    void EditV3ADChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::AD, 3); }
    void EditV4ADChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::AD, 4); }
    void EditV5ADChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::AD, 5); }
    void EditV6ADChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::AD, 6); }
    void EditV7ADChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::AD, 7); }
    void EditV1DeChange(QObject* = nullptr) { gestionnaires_.VitesseV1(q7::Axe::De); }
    void EditV2DeChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::De, 2); }
    void EditV4DeChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::De, 4); }
    void EditV5DeChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::De, 5); }
    void EditV6DeChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::De, 6); }
    void EditV7DeChange(QObject* = nullptr) { gestionnaires_.LigneVitesse(q7::Axe::De, 7); }
    void EditV1FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(1); }
    void EditV2FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(2); }
    void EditV3FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(3); }
    void EditV4FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(4); }
    void EditV5FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(5); }
    void EditV6FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(6); }
    void EditV7FocChange(QObject* = nullptr) { gestionnaires_.VitesseFoc(7); }
    void CheckBoxAD1Click(QObject* = nullptr) { EditV1ADChange(); }
    void CheckBoxAD2Click(QObject* = nullptr) { EditV2ADChange(); }
    void CheckBoxAD3Click(QObject* = nullptr) { EditV3ADChange(); }
    void CheckBoxAD4Click(QObject* = nullptr) { EditV4ADChange(); }
    void CheckBoxAD5Click(QObject* = nullptr) { EditV5ADChange(); }
    void CheckBoxAD6Click(QObject* = nullptr) { EditV6ADChange(); }
    void CheckBoxAD7Click(QObject* = nullptr) { EditV7ADChange(); }
    void CheckBoxDe1Click(QObject* = nullptr) { EditV1DeChange(); }
    void CheckBoxDe2Click(QObject* = nullptr) { EditV2DeChange(); }
    void CheckBoxDe3Click(QObject* = nullptr) { EditV3DeChange(); }
    void CheckBoxDe4Click(QObject* = nullptr) { EditV4DeChange(); }
    void CheckBoxDe5Click(QObject* = nullptr) { EditV5DeChange(); }
    void CheckBoxDe6Click(QObject* = nullptr) { EditV6DeChange(); }
    void CheckBoxDe7Click(QObject* = nullptr) { EditV7DeChange(); }

    // Files.
    void ButtonOuvrirClick(QObject* Sender = nullptr);
    void ButtonSauvegarderClick(QObject* Sender = nullptr);
    void ButtonValiderClick(QObject* = nullptr) {}
    // "Résumé de la monture": every speed in the sky's units, the microstep, the PEC check.
    void ResumeClick(QObject* Sender = nullptr);
    // "Calculer depuis un facteur…" of an axis speed, "Calculer depuis des secondes d'arc…"
    // of a backlash: the box (and the speed's half-step box) written as a user would.
    void FacteurClick(QLineEdit* edit);
    void ArcsecClick(QLineEdit* edit);
    // Any target of a speed or backlash box, in its units ("0.5x", "1deg/s", "2ms", "30").
    void CibleClick(QLineEdit* edit);
    // What Open does once its dialog has given a path.
    void OuvreProjet(const QString& chemin);
    // A project named on the command line: opened right after the first activation.
    void OuvreAuDemarrage(const QString& chemin) { projetAuDemarrage_ = chemin; }

    bool Activee() const { return activee_; }
    // The boxes whose saved bytes will not mean what they show, in the window's order.
    QList<QLineEdit*> ChampsMarques() const;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

  private:
    enum Axe { AD = 0, De = 1 };
    static q7::Axe Modele(Axe axe) { return axe == AD ? q7::Axe::AD : q7::Axe::De; }

    void TrouveControles(const QHash<QString, QWidget*>& controles);
    // Runs what shows a box, a dialog or a menu; then the focus goes back where it was.
    template <class F> decltype(auto) Modal(F&& montre);
    void RendFocus(QWidget* precedent);
    // Runs a file operation on a worker thread. While it waits for another's lock the
    // window repaints and takes no input; after a moment a dialog (`action` its title) says
    // who holds the lock and can cancel. None when cancelled: then nothing was written.
    std::optional<q7::Resultat> SousVerrou(
        const QString& action, const std::function<q7::Resultat(const q7::Attente&)>& travail);
    bool ToucheListe(QObject* objet, const QKeyEvent* k);
    // A control's context menu: the edit box's own entries, what computes its value, the
    // summary and What's This. From the keyboard, it opens on its first entry.
    void MenuContextuel(QWidget* controle, const QPoint& position, bool clavier);
    // The control's guide text in Qt's What's This popup, and told to screen readers.
    void QuEstCe(QWidget* controle);
    void LieEvenements();

    void NommeLignes(const std::vector<q7::Candidat>& candidats);
    // A display's new text; within an edit of the user's, kept for the announcement.
    void Affiche(QLineEdit* affichage, const QString& texte);
    // Runs an edit of the user's, then tells assistive technologies, in one polite
    // notification, which displays it changed and their new values.
    void Saisie(const std::function<void()>& edition);
    // A box's verdict: marked, or not, and the mark told once within an edit of the user's.
    void Marque(QLineEdit* edit, const q7::Verdict& verdict);
    // The mechanics of both axes, as the block's companions.
    q7::ReglagesMecaniques Reglages() const { return gestionnaires_.Reglages(); }
    // The project as it would be saved, against the one last opened or saved.
    std::vector<std::uint8_t> Etat() const;
    // What is saved or was opened: the reference the title's "*" and closing compare with;
    // `fichier`, an opened file's own bytes.
    void PrendReference(const QString& chemin,
                        const std::vector<std::uint8_t>* fichier = nullptr);
    void SuitModification();
    // The speeds in the sky's units, in the factor and ms displays' tooltips and accessible
    // descriptions.
    void MetAJourResume();

    bool modifie_ = false;
    std::vector<std::uint8_t> reference_;
    std::array<bool, 2> suiviAVerifier_{}; // by Axe: the gearing changed since the last line
    q7::Verdict verdictLigneDe_;           // Dec's count from the last line applied
    bool rafraichit_ = false;              // within AfficheParametres

    q7::Plateforme plateforme_;
    q7::Couplage couplage_;
    bool activee_ = false;
    bool occupe_ = false; // a file operation runs: no other starts
    bool periodeTapee_ = false; // typed in the period box since it took the focus
    QMetaObject::Connection focusListe_; // closes the list when the focus leaves it
    QString projetAuDemarrage_;

    QLineEdit* EditFrequenceQuartz_ = nullptr;
    QLineEdit* EditDureeTour_ = nullptr;
    QLineEdit* EditPasParTour_ = nullptr;
    QLineEdit* EditDureeTourDe_ = nullptr;
    QLineEdit* EditPasParTourDe_ = nullptr;
    QLineEdit* EditPerPas_ = nullptr;
    QLineEdit* EditPeriodeTimer_ = nullptr;
    QLineEdit* EditErreur_ = nullptr;
    QLineEdit* EditVmax_ = nullptr;
    QLineEdit* EditPeriodeMax_ = nullptr;
    QLineEdit* EditTranchePec_ = nullptr;
    QLineEdit* EditPasParTranche_ = nullptr;
    QLineEdit* EditJeuAD_ = nullptr;
    QLineEdit* EditJeuDe_ = nullptr;
    QLineEdit* EditMaintienFoc_ = nullptr;
    QListWidget* ListBoxValeurTimer_ = nullptr; // until built: ListeTimer()
    QWidget* zone_ = nullptr;                   // the controls' parent
    QHash<QString, QWidget*> controles_;        // by name, for the list built later
    QLabel* Image1_ = nullptr;
    QPixmap logoTransparent_; // shown from the first activation on
    q7::Annonce* Annonce_ = nullptr; // what changed, for screen readers
    int saisies_ = 0;           // edits of the user's under way
    QStringList changements_;   // "display's name : value" since the outermost one began
    QPushButton* ButtonOuvrir_ = nullptr;
    QPushButton* ButtonSauvegarder_ = nullptr;
    QPushButton* ButtonValider_ = nullptr;
    std::array<QLineEdit*, 9> EditPwm_{};
    // Index 1 to 7 by speed; [axis][n] for the two axes.
    std::array<std::array<QLineEdit*, 8>, 2> EditV_{};
    std::array<std::array<QCheckBox*, 8>, 2> CheckBox_{};
    std::array<std::array<QLineEdit*, 8>, 2> EditX_{};
    std::array<QLineEdit*, 8> EditVFoc_{};
    std::array<QLineEdit*, 8> EditMsFoc_{};

    // The controls as the handlers see them, by the layout's names.
    class Cases : public q7::CasesFenetre {
      public:
        explicit Cases(TForm1& f) : f_(f) {}
        std::string Texte(const std::string& id) const override;
        bool Cochee(const std::string& id) const override;
        void Notifie(const std::string& id, const std::string& texte) override;
        void Compare(const std::string& id, const std::string& texte) override;
        void Coche(const std::string& id, bool etat) override;
        void Affiche(const std::string& id, const std::string& texte) override;
        void Marque(const std::string& id, const q7::Verdict& verdict) override;

        std::unordered_map<std::string, QLineEdit*> boites;
        std::unordered_map<std::string, QCheckBox*> cases;

      private:
        QLineEdit* Boite(const std::string& id) const;
        TForm1& f_;
    };
    Cases cases_{*this};
    q7::GestionnairesFenetre gestionnaires_{{ParamCourant, FrequenceQuartz, PasParTour, DureeTour,
                                             PeriodePas, MecaniqueDe, suiviAVerifier_,
                                             verdictLigneDe_, rafraichit_},
                                            cases_};
};
