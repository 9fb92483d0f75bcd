// The main window: layout, bindings, start-up, refresh and the handlers that carry each
// control into the working block.
#include "ui/Config2.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <utility>

#include "files/FichierProjet.h"
#include "files/Remplacement.h"
#include "files/Sauvegarde.h"
#include "model/Conversions.h"
#include "model/Guide.h"
#include "model/Nombres.h"
#include "model/Texte.h"
#include "model/VirguleFlottante.h"
#include "timing/Mecanique.h"
#include "timing/Plan.h"
#include "timing/RechercheTimer.h"
#include "ui/Accessibilite.h"
#include "ui/Activation.h"
#include "ui/Application.h"
#include "ui/DialogueCible.h"
#include "ui/DialogueMecanique.h"
#include "ui/Disposition.h"
#include "ui/Logo.h"
#include "ui/Reperes.h"

using namespace q7;

namespace {

// Standard output as a stream, through C's stdout as std::cout writes there, made when a
// save first echoes: std::cout's set-up at every start (its eight streams and the classic
// locale's facets) brought 0.3 MiB of the C++ library into memory for a window that may
// never save.
class TamponSortie : public std::streambuf {
  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, stdout) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), stdout));
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

std::ostream& SortieStandard() {
    static TamponSortie tampon;
    static std::ostream flux(&tampon);
    return flux;
}

} // namespace

namespace {

QString Texte(const std::string& s) { return QString::fromStdString(s); }

// A box's whole text, for the form model, which reads its first 19 characters and judges the
// rest.
std::string TexteCase(const QLineEdit* edit) { return edit->text().toStdString(); }

// The guide's name for a control the keyboard reaches ("VitessesAD[2]" for EditV2AD and
// CheckBoxAD2); empty for one the guide has no text for. The displays, which neither the
// keyboard nor the mouse reach, tell their meaning in their tooltips.
std::string NomFiche(const QWidget* controle) {
    static const QHash<QString, QString> fixes = {
        {QStringLiteral("EditFrequenceQuartz"), QStringLiteral("FrequenceQuartz")},
        {QStringLiteral("EditDureeTour"), QStringLiteral("DureeTour")},
        {QStringLiteral("EditPasParTour"), QStringLiteral("PasParTour")},
        {QStringLiteral("EditDureeTourDe"), QStringLiteral("DureeTourDe")},
        {QStringLiteral("EditPasParTourDe"), QStringLiteral("PasParTourDe")},
        {QStringLiteral("EditTranchePec"), QStringLiteral("TranchesPec")},
        {QStringLiteral("EditPasParTranche"), QStringLiteral("PasParTranche")},
        {QStringLiteral("EditPeriodeTimer"), QStringLiteral("PeriodeTimer")},
        {QStringLiteral("ListBoxValeurTimer"), QStringLiteral("Liste")},
        {QStringLiteral("EditJeuAD"), QStringLiteral("JeuAD")},
        {QStringLiteral("EditJeuDe"), QStringLiteral("JeuDe")},
        {QStringLiteral("EditMaintienFoc"), QStringLiteral("MaintienFoc")},
        {QStringLiteral("ButtonOuvrir"), QStringLiteral("Ouvrir")},
        {QStringLiteral("ButtonSauvegarder"), QStringLiteral("Sauvegarder")},
    };
    const QString objet = controle ? controle->objectName() : QString();
    QString nom = fixes.value(objet);
    if (nom.isEmpty() && objet.size() > 1) {
        const QString chiffre = objet.right(1);
        // EditV2AD, EditV7Foc: the digit after "EditV".
        if (objet.startsWith(QLatin1String("EditV")) && objet.size() > 6 && objet[5].isDigit())
            nom = QStringLiteral("Vitesses%1[%2]").arg(objet.mid(6), objet.mid(5, 1));
        else if (objet.startsWith(QLatin1String("CheckBox")))
            nom = QStringLiteral("Vitesses%1[%2]").arg(objet.mid(8, 2), chiffre);
        else if (objet.startsWith(QLatin1String("EditPwm")))
            nom = QStringLiteral("Pwm[%1]").arg(chiffre);
    }
    const std::string n = nom.toStdString();
    return !n.empty() && TrouveFiche(n) ? n : std::string();
}

// A guide's text as What's This shows it: its first paragraph, the title, in bold.
QString HtmlGuide(const QString& texte) {
    const QStringList paragraphes = texte.split(QStringLiteral("\n\n"));
    QString html;
    for (qsizetype i = 0; i < paragraphes.size(); ++i)
        html += (i == 0 ? QStringLiteral("<p><b>%1</b></p>") : QStringLiteral("<p>%1</p>"))
                    .arg(paragraphes[i].toHtmlEscaped());
    return html;
}

std::string CheminLocal(const QString& chemin) { return QFile::encodeName(chemin).toStdString(); }

class ErreurListe : public std::runtime_error {
  public:
    explicit ErreurListe(int indice)
        : std::runtime_error(
              TForm1::tr("Indice de liste hors limites (%1)").arg(indice).toStdString()) {}
};

std::optional<QString> ChoisitFichier(QWidget* parent, const QString& propose,
                                      const QString& filtre, QFileDialog::AcceptMode mode) {
    QFileDialog dialogue(parent);
    dialogue.setAcceptMode(mode);
    // Any name may be typed: a missing file is reported when it is read.
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setNameFilter(filtre);
    if (!propose.isEmpty()) dialogue.selectFile(propose);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogue.selectedFiles().constFirst();
}

// A message box that also tells assistive technologies which control it is about.
void MontreBoite(QMessageBox::Icon icone, QWidget* parent, const QString& titre,
                 const QString& texte, const QString& sujet) {
    QMessageBox boite(icone, titre, texte, QMessageBox::Ok, parent);
    if (!sujet.isEmpty())
        boite.setAccessibleDescription(TForm1::tr("Case concernée : %1").arg(sujet));
    boite.exec();
}

} // namespace

template <class F> decltype(auto) TForm1::Modal(F&& montre) {
    struct Retour {
        TForm1* fenetre;
        QPointer<QWidget> precedent;
        ~Retour() { fenetre->RendFocus(precedent); }
    } retour{this, QApplication::focusWidget()};
    if (Annonce_) Annonce_->acheve();
    return montre();
}

Plateforme Plateforme::Bureau() {
    Plateforme p;
    p.erreur = [](QWidget* parent, const QString& titre, const QString& texte,
                  const QString& sujet) {
        MontreBoite(QMessageBox::Critical, parent, titre, texte, sujet);
    };
    p.avertissement = [](QWidget* parent, const QString& titre, const QString& texte,
                         const QString& sujet) {
        MontreBoite(QMessageBox::Warning, parent, titre, texte, sujet);
    };
    p.active = &ActiveFenetre;
    p.ouvrir = [](QWidget* parent, const QString& propose, const QString& filtre) {
        return ChoisitFichier(parent, propose, filtre, QFileDialog::AcceptOpen);
    };
    p.sauver = [](QWidget* parent, const QString& propose, const QString& filtre) {
        return ChoisitFichier(parent, propose, filtre, QFileDialog::AcceptSave);
    };
    p.mecanique = [](QWidget* parent) -> std::optional<MecaniquesCalculees> {
        DialogueMecanique dialogue(parent);
        dialogue.exec();
        return dialogue.Resultat();
    };
    p.confirme = [](QWidget* parent, const QString& titre, const QString& texte) {
        QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::NoButton, parent);
        // The question is its name: Orca reads a box's text only when it takes the window's
        // activation for the box's own, and otherwise says, with the focused button, nothing
        // but the box's role and name. It skips a text its name already holds.
        boite.setAccessibleName(texte);
        QPushButton* quandMeme =
            boite.addButton(TForm1::tr("Enregistrer quand même"), QMessageBox::AcceptRole);
        QPushButton* annuler = boite.addButton(TForm1::tr("Annuler"), QMessageBox::RejectRole);
        boite.setDefaultButton(annuler);
        boite.setEscapeButton(annuler);
        boite.exec();
        return boite.clickedButton() == quandMeme;
    };
    p.fermeture = [](QWidget* parent, const QString& titre, const QString& texte) {
        QMessageBox boite(QMessageBox::Question, titre, texte, QMessageBox::NoButton, parent);
        QPushButton* enregistrer =
            boite.addButton(TForm1::tr("Enregistrer"), QMessageBox::AcceptRole);
        QPushButton* fermer =
            boite.addButton(TForm1::tr("Fermer sans enregistrer"), QMessageBox::DestructiveRole);
        QPushButton* annuler = boite.addButton(TForm1::tr("Annuler"), QMessageBox::RejectRole);
        boite.setDefaultButton(enregistrer);
        boite.setEscapeButton(annuler);
        boite.exec();
        if (boite.clickedButton() == enregistrer) return Plateforme::Fermeture::Enregistrer;
        if (boite.clickedButton() == fermer) return Plateforme::Fermeture::FermerSansEnregistrer;
        return Plateforme::Fermeture::Annuler;
    };
    p.cible = [](QWidget* parent, const QString& titre, const QString& libelle,
                 const DialogueCible::Resultat& resultat) {
        DialogueCible dialogue(titre, libelle, resultat, parent);
        dialogue.exec();
        return dialogue.Valeur();
    };
    p.objectifs = [](QWidget* parent, const BlocParametres& bloc, const ReglagesMecaniques& r) {
        DialogueObjectifs dialogue(bloc, r, parent);
        dialogue.exec();
        return dialogue.Choix();
    };
    p.echo = nullptr; // standard output, made at the first save
    return p;
}

TForm1::TForm1(Plateforme plateforme, QWidget* parent)
    : QWidget(parent), plateforme_(std::move(plateforme)),
      couplage_([this](const QString& texte, const QObject* controle) {
          if (!plateforme_.erreur) return;
          const auto* w = qobject_cast<const QWidget*>(controle);
          Modal([&] {
              plateforme_.erreur(this, TitreApplication, texte,
                                 w ? w->accessibleName() : QString());
          });
      }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Programme de configuration de TALMIVO Q7"));
    setFont(PoliceFenetre());

    // The controls keep their places; scroll bars appear when the window is smaller.
    auto* defilement = new QScrollArea(this);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setFocusPolicy(Qt::NoFocus);
    auto* zone = new QWidget;
    zone->setObjectName(QStringLiteral("ZoneClient"));
    // In place before its controls exist: moving it afterwards would resolve the fonts
    // and palettes of all of them again.
    defilement->setWidget(zone);
    zone_ = zone;
    controles_ = ConstruitDisposition(zone);
    const QHash<QString, QWidget*>& controles = controles_;
    QRect etendue;
    for (const auto& c : Disposition())
        if (!c.parent && !(c.aspect & Cache)) etendue |= QRect(c.x, c.y, c.l, c.h);
    zone->setFixedSize(etendue.right() + 1, etendue.bottom() + 1);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(defilement);

    TrouveControles(controles);
    Annonce_ = new Annonce(zone);
    const QImage logo = DessineImageLogo();
    setWindowIcon(QIcon(QPixmap::fromImage(DessineImageIcone(32))));
    Image1_->setPixmap(QPixmap::fromImage(logo));
    logoTransparent_ = QPixmap::fromImage(LogoTransparent(logo));
    Image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LieEvenements();

    move(203, 119);
    resize(LargeurClient, HauteurClient);
    CheckBox_[AD][1]->setFocus();
}

// QWidget's destructor hides the window and moves the focus: by then this is no TForm1.
TForm1::~TForm1() { disconnect(focusListe_); }

// Built when first shown or searched: its item views would bring 0.45 MiB of the toolkit into
// memory at every start, for a list that a session may never open.
QListWidget* TForm1::ListeTimer() {
    if (ListBoxValeurTimer_) return ListBoxValeurTimer_;
    auto* liste =
        qobject_cast<QListWidget*>(ConstruitDiffere(controles_, zone_, "ListBoxValeurTimer"));
    Q_ASSERT(liste);
    ListBoxValeurTimer_ = liste;
    // What the list's columns mean, for whoever reads its lines: the hint stays its one line,
    // which fits beside the list; What's This explains the columns at length.
    const QString colonnes = tr("Colonnes : période (ns), erreur relative, comptes de timer, IT "
                                "par µpas, vitesse maximale (fois V1)");
    liste->setAccessibleDescription(tr("%1 ; %2").arg(liste->accessibleDescription(), colonnes));
    // Double click or Enter: ListBoxValeurTimerDblClick; Escape goes back; its context menu
    // and What's This, as every control's.
    liste->installEventFilter(this);
    liste->viewport()->installEventFilter(this);
    return liste;
}

// From the names the layout gave them: a search of the window per control would walk all
// 143 of them each time.
void TForm1::TrouveControles(const QHash<QString, QWidget*>& controles) {
    auto autre = [&controles]<class T>(T*& pointeur, const QString& nom) {
        pointeur = qobject_cast<T*>(controles.value(nom));
        Q_ASSERT(pointeur);
    };
    auto edit = [&autre](const QString& nom) {
        QLineEdit* e = nullptr;
        autre(e, nom);
        return e;
    };
    EditFrequenceQuartz_ = edit(QStringLiteral("EditFrequenceQuartz"));
    EditDureeTour_ = edit(QStringLiteral("EditDureeTour"));
    EditPasParTour_ = edit(QStringLiteral("EditPasParTour"));
    EditDureeTourDe_ = edit(QStringLiteral("EditDureeTourDe"));
    EditPasParTourDe_ = edit(QStringLiteral("EditPasParTourDe"));
    EditPerPas_ = edit(QStringLiteral("EditPerPas"));
    EditPeriodeTimer_ = edit(QStringLiteral("EditPeriodeTimer"));
    EditErreur_ = edit(QStringLiteral("EditErreur"));
    EditVmax_ = edit(QStringLiteral("EditVmax"));
    EditPeriodeMax_ = edit(QStringLiteral("EditPeriodeMax"));
    EditTranchePec_ = edit(QStringLiteral("EditTranchePec"));
    EditPasParTranche_ = edit(QStringLiteral("EditPasParTranche"));
    EditJeuAD_ = edit(QStringLiteral("EditJeuAD"));
    EditJeuDe_ = edit(QStringLiteral("EditJeuDe"));
    EditMaintienFoc_ = edit(QStringLiteral("EditMaintienFoc"));
    for (int n = 0; n <= 8; ++n)
        EditPwm_[n] = edit(QStringLiteral("EditPwm%1").arg(n));
    const char* axes[2] = {"AD", "De"};
    for (int a = 0; a < 2; ++a) {
        const QString axe = QString::fromLatin1(axes[a]);
        for (int n = 1; n <= 7; ++n) {
            EditV_[a][n] = edit(QStringLiteral("EditV%1%2").arg(n).arg(axe));
            EditX_[a][n] = edit(QStringLiteral("EditX%1%2").arg(axe).arg(n));
            autre(CheckBox_[a][n], QStringLiteral("CheckBox%1%2").arg(axe).arg(n));
        }
    }
    for (int n = 1; n <= 7; ++n) {
        EditVFoc_[n] = edit(QStringLiteral("EditV%1Foc").arg(n));
        EditMsFoc_[n] = edit(QStringLiteral("EditMsFoc%1").arg(n));
    }
    for (auto i = controles.begin(); i != controles.end(); ++i) {
        if (auto* e = qobject_cast<QLineEdit*>(i.value()))
            cases_.boites[i.key().toStdString()] = e;
        else if (auto* c = qobject_cast<QCheckBox*>(i.value()))
            cases_.cases[i.key().toStdString()] = c;
    }
    autre(Image1_, QStringLiteral("Image1"));
    autre(ButtonOuvrir_, QStringLiteral("ButtonOuvrir"));
    autre(ButtonSauvegarder_, QStringLiteral("ButtonSauvegarder"));
    autre(ButtonValider_, QStringLiteral("ButtonValider"));
}

void TForm1::RendFocus(QWidget* precedent) {
    if (plateforme_.active) plateforme_.active(this);
    if (precedent && precedent->window() == this && precedent->isVisible() &&
        precedent->isEnabled())
        precedent->setFocus(Qt::OtherFocusReason);
    // A menu closed leaves the focus where it was, and Qt says nothing of it: the screen
    // reader would stay on the menu's last entry, deaf to the box the keys now reach.
    if (QWidget* f = QApplication::focusWidget();
        f && f->window() == this && QAccessible::isActive()) {
        QAccessibleEvent focus(f, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Every event binding of the window, in one place.
void TForm1::LieEvenements() {
    couplage_.entoureSaisies([this](const Couplage::Gestionnaire& g) { Saisie(g); });
    auto lie = [this](auto* controle, void (TForm1::*h)(QObject*)) {
        couplage_.lie(controle, [this, h, controle] { (this->*h)(controle); });
    };
    using F = TForm1;
    void (F::*const changeAD[8])(QObject*) = {nullptr,
                                              &F::EditV1ADChange,
                                              &F::EditV2ADChange,
                                              &F::EditV3ADChange,
                                              &F::EditV4ADChange,
                                              &F::EditV5ADChange,
                                              &F::EditV6ADChange,
                                              &F::EditV7ADChange};
    void (F::*const changeDe[8])(QObject*) = {nullptr,
                                              &F::EditV1DeChange,
                                              &F::EditV2DeChange,
                                              &F::EditV3DeChange,
                                              &F::EditV4DeChange,
                                              &F::EditV5DeChange,
                                              &F::EditV6DeChange,
                                              &F::EditV7DeChange};
    void (F::*const changeFoc[8])(QObject*) = {nullptr,
                                               &F::EditV1FocChange,
                                               &F::EditV2FocChange,
                                               &F::EditV3FocChange,
                                               &F::EditV4FocChange,
                                               &F::EditV5FocChange,
                                               &F::EditV6FocChange,
                                               &F::EditV7FocChange};
    void (F::*const clicAD[8])(QObject*) = {nullptr,
                                            &F::CheckBoxAD1Click,
                                            &F::CheckBoxAD2Click,
                                            &F::CheckBoxAD3Click,
                                            &F::CheckBoxAD4Click,
                                            &F::CheckBoxAD5Click,
                                            &F::CheckBoxAD6Click,
                                            &F::CheckBoxAD7Click};
    void (F::*const clicDe[8])(QObject*) = {nullptr,
                                            &F::CheckBoxDe1Click,
                                            &F::CheckBoxDe2Click,
                                            &F::CheckBoxDe3Click,
                                            &F::CheckBoxDe4Click,
                                            &F::CheckBoxDe5Click,
                                            &F::CheckBoxDe6Click,
                                            &F::CheckBoxDe7Click};
    void (F::*const changePwm[9])(QObject*) = {
        &F::EditPwm0Change, &F::EditPwm1Change, &F::EditPwm2Change,
        &F::EditPwm3Change, &F::EditPwm4Change, &F::EditPwm5Change,
        &F::EditPwm6Change, &F::EditPwm7Change, &F::EditPwm8Change};
    for (int n = 1; n <= 7; ++n) {
        lie(EditV_[AD][n], changeAD[n]);
        lie(EditV_[De][n], changeDe[n]); // EditV3De carries the acceleration time
        lie(EditVFoc_[n], changeFoc[n]);
        lie(CheckBox_[AD][n], clicAD[n]);
        lie(CheckBox_[De][n], clicDe[n]);
    }
    for (int n = 0; n <= 8; ++n)
        lie(EditPwm_[n], changePwm[n]);
    lie(EditJeuAD_, &F::EditJeuADChange);
    lie(EditJeuDe_, &F::EditJeuDeChange);
    lie(EditMaintienFoc_, &F::EditMaintienFocChange);
    lie(EditTranchePec_, &F::EditTranchePecChange);
    lie(EditPasParTranche_, &F::EditPasParTrancheChange);
    lie(EditFrequenceQuartz_, &F::EditFrequenceQuartzChange);
    lie(EditDureeTour_, &F::EditDureeTourChange);
    lie(EditPasParTour_, &F::EditPasParTourChange);
    lie(EditDureeTourDe_, &F::EditDureeTourDeChange);
    lie(EditPasParTourDe_, &F::EditPasParTourDeChange);
    lie(EditPeriodeTimer_, &F::EditPeriodeTimerChange);
    connect(EditPeriodeTimer_, &QLineEdit::textEdited, this, [this] { periodeTapee_ = true; });
    // Mouse click or the combo-box keys: EditPeriodeClick.
    EditPeriodeTimer_->installEventFilter(this);
    auto bouton = [this](QPushButton* b, void (TForm1::*h)(QObject*)) {
        connect(b, &QPushButton::clicked, this,
                [this, b, h] { couplage_.garde([=, this] { (this->*h)(b); }); });
    };
    bouton(ButtonOuvrir_, &F::ButtonOuvrirClick);
    bouton(ButtonSauvegarder_, &F::ButtonSauvegarderClick);
    bouton(ButtonValider_, &F::ButtonValiderClick);
    // The list closes unapplied when the focus goes to another control of the window, as a
    // combo box's list does: it would cover the control being typed in.
    focusListe_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* maintenant) {
            QListWidget* liste = ListBoxValeurTimer_;
            if (liste && liste->isVisible() && maintenant && maintenant->window() == this &&
                maintenant != EditPeriodeTimer_ && maintenant != liste &&
                !liste->isAncestorOf(maintenant))
                liste->setVisible(false);
        });
    // Every control explains itself (What's This: Shift+F1 or its context menu), and its
    // context menu (mouse, Menu key or Shift+F10) offers what computes its value: the
    // mechanics for the two mechanical values, a target for a speed or a backlash, and the
    // summary, which Ctrl+R gives anywhere.
    // The texts themselves are made when asked for: a start-up would spend a millisecond and
    // a half on them.
    for (QWidget* w : Image1_->parentWidget()->findChildren<QWidget*>())
        if (!NomFiche(w).empty()) w->installEventFilter(this);
    connect(new QShortcut(QKeySequence::WhatsThis, this), &QShortcut::activated, this,
            [this] { QuEstCe(QApplication::focusWidget()); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this), &QShortcut::activated, this,
            [this] { couplage_.garde([this] { ResumeClick(this); }); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this), &QShortcut::activated, this,
            [this] { Saisie([this] { couplage_.garde([this] { ObjectifsClick(this); }); }); });
    // Ctrl+Q closes, asking first as any close does: without a window manager no other key
    // would.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &QWidget::close);
    // Ctrl+O and Ctrl+S: the buttons' own clicks.
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, ButtonOuvrir_,
            &QPushButton::click);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, ButtonSauvegarder_,
            &QPushButton::click);
}

bool TForm1::event(QEvent* e) {
    // The defaults are installed on the first activation only, not after dialogs, error
    // boxes or a switch to another program.
    if (e->type() == QEvent::WindowActivate && !activee_) {
        activee_ = true;
        couplage_.garde([this] { FormOnActivate(this); });
        if (!projetAuDemarrage_.isEmpty())
            couplage_.garde([this] { OuvreProjet(std::exchange(projetAuDemarrage_, {})); });
    }
    return QWidget::event(e);
}

namespace {

// The keys that open a combo box's list: Alt+Down, F4, and here Enter too.
bool ToucheOuvreListe(const QKeyEvent* k) {
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    return (k->key() == Qt::Key_Down && m == Qt::AltModifier) ||
           (m == Qt::NoModifier &&
            (k->key() == Qt::Key_F4 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter));
}

bool ToucheValide(const QKeyEvent* k) {
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
}

} // namespace

bool TForm1::eventFilter(QObject* objet, QEvent* e) {
    if (objet == EditPeriodeTimer_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        couplage_.garde([this] { EditPeriodeClick(EditPeriodeTimer_); });
    else if (ListBoxValeurTimer_ && objet == ListBoxValeurTimer_->viewport() &&
             e->type() == QEvent::MouseButtonDblClick) {
        // Back in the period box first, as with Enter: the list hiding itself would hand the
        // focus to the next control.
        EditPeriodeTimer_->setFocus(Qt::OtherFocusReason);
        Saisie([this] {
            couplage_.garde([this] { ListBoxValeurTimerDblClick(ListBoxValeurTimer_); },
                            ListBoxValeurTimer_);
        });
    } else if (objet == EditPeriodeTimer_ && e->type() == QEvent::FocusIn)
        periodeTapee_ = false;
    else if (e->type() == QEvent::KeyPress &&
             (objet == EditPeriodeTimer_ || objet == ListBoxValeurTimer_) &&
             ToucheListe(objet, static_cast<QKeyEvent*>(e)))
        return true;
    else if (e->type() == QEvent::ContextMenu) {
        // The mouse, the Menu key; the list's menu comes through its viewport.
        auto* w = ListBoxValeurTimer_ && objet == ListBoxValeurTimer_->viewport()
                      ? ListBoxValeurTimer_
                      : static_cast<QWidget*>(objet);
        const auto* m = static_cast<QContextMenuEvent*>(e);
        MenuContextuel(w, m->pos(), m->reason() != QContextMenuEvent::Mouse);
        return true;
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F10 &&
               static_cast<QKeyEvent*>(e)->modifiers() == Qt::ShiftModifier &&
               !NomFiche(static_cast<QWidget*>(objet)).empty()) {
        // Shift+F10 opens a control's own context menu, as the Menu key does.
        auto* w = static_cast<QWidget*>(objet);
        const QPoint curseur = qobject_cast<QLineEdit*>(w)
                                   ? w->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()
                                   : w->rect().center();
        MenuContextuel(w, curseur, true);
        return true;
    }
    return QWidget::eventFilter(objet, e);
}

// The keyboard's way through the candidate list; true when the key was used.
bool TForm1::ToucheListe(QObject* objet, const QKeyEvent* k) {
    QListWidget* liste = ListeTimer();
    // The focus is shown from here on, as after a Tab.
    auto donneFocus = [this, liste](QWidget* w) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(Qt::OtherFocusReason);
        // Qt tells assistive technologies of the list's line, then of the list itself, which
        // a screen reader then reads instead of the line: the line has the last word.
        if (w == liste && QAccessible::isActive() && liste->currentRow() >= 0) {
            QAccessibleEvent ligne(liste, QAccessible::Focus);
            ligne.setChild(liste->currentRow());
            QAccessible::updateAccessibility(&ligne);
        }
    };
    if (objet == EditPeriodeTimer_) {
        // The list the mouse opened takes the keys a list takes: the arrows go into it,
        // Escape closes it.
        const bool sansModificateur = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (liste->isVisible() && sansModificateur && !ToucheValide(k)) {
            if (k->key() == Qt::Key_Escape) {
                liste->setVisible(false);
                return true;
            }
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up ||
                k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp) {
                donneFocus(liste);
                return true;
            }
        }
        if (!ToucheOuvreListe(k)) return false;
        // Enter after typing a period keeps it, however often it is pressed: the list would
        // put line 1 under the next Enter. Alt+Down and F4 still open it.
        if (ToucheValide(k) && periodeTapee_) return true;
        couplage_.garde([this] { EditPeriodeClick(EditPeriodeTimer_); });
        if (liste->isVisible()) donneFocus(liste);
        return true;
    }
    if (ToucheValide(k)) {
        // Back in the period box first: the list hiding itself would hand the focus to the
        // next control, and a screen reader would announce that one in passing.
        donneFocus(EditPeriodeTimer_);
        Saisie([this] {
            couplage_.garde([this] { ListBoxValeurTimerDblClick(ListBoxValeurTimer_); },
                            ListBoxValeurTimer_);
        });
        if (liste->isVisible()) donneFocus(liste); // not applied
        return true;
    }
    if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
        // Back to the period box; like a combo box's list, it closes unapplied.
        donneFocus(EditPeriodeTimer_);
        liste->setVisible(false);
        return true;
    }
    return false;
}

// ---- Start-up and refresh ----

void TForm1::FormOnActivate(QObject*) {
    ParamAffiche = BlocParametres::ParDefaut();
    const ReglagesMecaniques defaut = ReglagesMecaniques::ParDefaut();
    FrequenceQuartz = defaut.FrequenceQuartz;
    PasParTour = defaut.PasParTour;
    DureeTour = defaut.DureeTour;
    MecaniqueDe = defaut.De;
    AfficheParametres();
    ParamCourant = ParamAffiche;
    Image1_->setPixmap(logoTransparent_);
    PrendReference({});
}

void TForm1::AfficheParametres() {
    const AjustementsDifferes ajustements;
    gestionnaires_.AfficheParametres(ParamAffiche);
}

// ---- Mechanical settings and step period ----

void TForm1::EditFrequenceQuartzChange(QObject*) { gestionnaires_.Change("EditFrequenceQuartz"); }
void TForm1::EditDureeTourChange(QObject*) { gestionnaires_.Change("EditDureeTour"); }
void TForm1::EditPasParTourChange(QObject*) { gestionnaires_.Change("EditPasParTour"); }
void TForm1::EditDureeTourDeChange(QObject*) { gestionnaires_.Change("EditDureeTourDe"); }
void TForm1::EditPasParTourDeChange(QObject*) { gestionnaires_.Change("EditPasParTourDe"); }
void TForm1::EditPeriodeTimerChange(QObject*) { gestionnaires_.Change("EditPeriodeTimer"); }

void TForm1::CalculeMecaniqueClick(QObject*) {
    const auto valeurs = plateforme_.mecanique
                             ? Modal([this] { return plateforme_.mecanique(this); })
                             : std::nullopt;
    if (!valeurs) return;
    // Every box the dialog rewrote is told, before what followed from it: the one with the
    // focus is read as the focus comes back, the others nobody would hear.
    QLineEdit* const boites[] = {EditDureeTour_, EditPasParTour_, EditDureeTourDe_,
                                 EditPasParTourDe_};
    QStringList avant;
    for (const QLineEdit* e : boites) avant << e->text();
    const QStringList suites = std::exchange(changements_, {});
    gestionnaires_.EcritMecanique(*valeurs);
    QStringList dits;
    for (std::size_t i = 0; i < std::size(boites); ++i)
        if (boites[i]->text() != avant[static_cast<int>(i)] && boites[i]->isVisibleTo(this))
            dits << tr("%1 : %2").arg(boites[i]->accessibleName(), boites[i]->text());
    if (saisies_ > 0) changements_ = suites + dits + changements_;
}

void TForm1::Affiche(QLineEdit* affichage, const QString& texte) {
    // An unchanged value is no news for a screen reader: it would flood its queue.
    if (texte == affichage->text()) return;
    if (saisies_ > 0 && affichage->isVisibleTo(this))
        changements_ << tr("%1 : %2").arg(affichage->accessibleName(), texte.trimmed());
    affichage->setText(texte);
    affichage->setCursorPosition(0);
}

void TForm1::Saisie(const std::function<void()>& edition) {
    ++saisies_;
    struct Fin {
        TForm1* f;
        ~Fin() {
            if (--f->saisies_ > 0) return;
            f->SuitModification();
            const QStringList changements = std::exchange(f->changements_, {});
            if (changements.isEmpty()) return;
            // Once the typing pauses: a box typed key by key would be told at every key.
            f->Annonce_->ditQuandCalme(changements.join(tr(" ; ")));
        }
    } fin{this};
    edition();
}

void TForm1::Marque(QLineEdit* edit, const Verdict& verdict) {
    const QString raison = verdict ? QString() : Texte(verdict.raison);
    if (MarqueVerdict(edit, raison) && !raison.isEmpty() && saisies_ > 0 && edit->isVisibleTo(this))
        changements_ << tr("%1 : %2").arg(edit->accessibleName(), raison);
}

QLineEdit* TForm1::Cases::Boite(const std::string& id) const {
    const auto i = boites.find(id);
    Q_ASSERT(i != boites.end());
    return i->second;
}
std::string TForm1::Cases::Texte(const std::string& id) const { return TexteCase(Boite(id)); }
bool TForm1::Cases::Cochee(const std::string& id) const { return cases.at(id)->isChecked(); }
void TForm1::Cases::Notifie(const std::string& id, const std::string& texte) {
    f_.couplage_.notifie(Boite(id), ::Texte(texte));
}
void TForm1::Cases::Compare(const std::string& id, const std::string& texte) {
    f_.couplage_.compare(Boite(id), ::Texte(texte));
}
void TForm1::Cases::Coche(const std::string& id, bool etat) {
    f_.couplage_.coche(cases.at(id), etat);
}
void TForm1::Cases::Affiche(const std::string& id, const std::string& texte) {
    f_.Affiche(Boite(id), ::Texte(texte));
}
void TForm1::Cases::Marque(const std::string& id, const Verdict& verdict) {
    f_.Marque(Boite(id), verdict);
}

QList<QLineEdit*> TForm1::ChampsMarques() const {
    QList<QLineEdit*> marques;
    // In the Tab order, which is the order the user reads the window in.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !RaisonMarque(e).isEmpty()) marques << e;
    return marques;
}

std::vector<std::uint8_t> TForm1::Etat() const { return EncodeProjet(ParamCourant, Reglages()); }

void TForm1::PrendReference(const QString& chemin, const std::vector<std::uint8_t>* fichier) {
    MetAJourResume();
    // An opened file the window does not hold byte for byte is a change a save would make.
    reference_ = fichier ? *fichier : Etat();
    modifie_ = Etat() != reference_;
    const QString titre = tr("Programme de configuration de TALMIVO Q7");
    if (chemin.isEmpty()) {
        setWindowTitle(titre);
    } else {
        // Translators: the project's file name, Qt's modified mark, the window's title.
        setWindowTitle(tr("%1[*] - %2").arg(QFileInfo(chemin).fileName(), titre));
        setWindowModified(modifie_);
    }
}

void TForm1::MetAJourResume() {
    const ResumeCiel c = CalculeResume(ParamCourant, Reglages());
    const auto decrit = &DecritValeur;
    for (int n = 1; n <= 7; ++n) {
        decrit(EditX_[AD][n], Texte(TexteVitesseCiel(c.AD[n])));
        if (EstVitesseAxe(q7::Axe::De, n)) decrit(EditX_[De][n], Texte(TexteVitesseCiel(c.De[n])));
        decrit(EditMsFoc_[n], Texte(TexteVitesseFocus(c.Foc[n])));
    }
}

namespace {

// The summary, a row a line, read by a screen reader cell by cell with its column's name;
// Ctrl+C copies the selected rows as the lines of the summary's text.
class TableResume : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;
    // Every row's line, or the selected rows' only.
    QString Texte(bool selection) const {
        QString t;
        for (int i = 0; i < rowCount(); ++i)
            if (!selection || selectionModel()->isRowSelected(i, QModelIndex()))
                t += item(i, 0)->data(Qt::UserRole).toString() + QLatin1Char('\n');
        return t;
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(Texte(true));
            return;
        }
        QTableWidget::keyPressEvent(e);
    }
};

} // namespace

void TForm1::ResumeClick(QObject*) {
    QDialog dialogue(this);
    dialogue.setObjectName(QStringLiteral("DialogueResume"));
    dialogue.setWindowTitle(tr("Résumé de la monture"));
    const ReglagesMecaniques reglages = Reglages();
    const std::vector<LigneResume> lignes =
        LignesResume(ParamCourant, reglages, NomsResume::Fenetre);
    // The copied lines are the text's own, as the companion's show prints it in other words.
    const QStringList textes = Texte(TexteResume(ParamCourant, reglages, NomsResume::Fenetre))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto* table = new TableResume(static_cast<int>(lignes.size()), 2, &dialogue);
    table->setObjectName(QStringLiteral("TableResume"));
    table->setAccessibleName(tr("Résumé de la monture"));
    table->setHorizontalHeaderLabels({tr("Nom"), tr("Valeur")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false); // Tab goes on to the buttons
    table->setWordWrap(true);
    for (int i = 0; i < table->rowCount(); ++i) {
        auto* nom = new QTableWidgetItem(Texte(lignes[i].nom));
        nom->setData(Qt::UserRole, i < textes.size() ? textes[i] : QString());
        table->setItem(i, 0, nom);
        table->setItem(i, 1, new QTableWidgetItem(Texte(lignes[i].valeur)));
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setCurrentCell(0, 0);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, &dialogue);
    QPushButton* copier = boutons->addButton(tr("Copier le résumé"), QDialogButtonBox::ActionRole);
    copier->setObjectName(QStringLiteral("CopierResume"));
    copier->setAutoDefault(false); // Enter in the table is no request to copy
    connect(copier, &QPushButton::clicked, table,
            [table] { QGuiApplication::clipboard()->setText(table->Texte(false)); });
    connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(table);
    disposition->addWidget(boutons);
    dialogue.resize(720, 560);
    // Rows as tall as their wrapped value, once the columns have their widths.
    QTimer::singleShot(0, table, [table] { table->resizeRowsToContents(); });
    if (plateforme_.resume)
        Modal([&] { plateforme_.resume(&dialogue); });
    else
        Modal([&] { dialogue.exec(); });
}

void TForm1::MenuContextuel(QWidget* controle, const QPoint& position, bool clavier) {
    auto* edit = qobject_cast<QLineEdit*>(controle);
    const std::unique_ptr<QMenu> menu(edit ? edit->createStandardContextMenu() : new QMenu);
    const bool mecanique = edit == EditDureeTour_ || edit == EditPasParTour_ ||
                           edit == EditDureeTourDe_ || edit == EditPasParTourDe_;
    const bool jeu = edit && (edit == EditJeuAD_ || edit == EditJeuDe_);
    auto dans = [edit](const auto& boites) {
        return edit && std::find(boites.begin(), boites.end(), edit) != boites.end();
    };
    const bool axe = dans(EditV_[AD]) || (dans(EditV_[De]) && edit != EditV_[De][IndiceAcceleration]);
    const bool vitesse = jeu || axe || dans(EditVFoc_);
    menu->setObjectName(mecanique ? QStringLiteral("MenuMecanique")
                        : vitesse ? QStringLiteral("MenuVitesse")
                                  : QStringLiteral("MenuControle"));
    if (!menu->isEmpty()) menu->addSeparator();
    QAction* action = nullptr;
    if (mecanique) {
        action = menu->addAction(tr("Calculer depuis la mécanique…"));
        action->setObjectName(QStringLiteral("ActionMecanique"));
    } else if (vitesse) {
        action = menu->addAction(jeu   ? tr("Calculer depuis des secondes d'arc…")
                                 : axe ? tr("Calculer depuis un facteur…")
                                       : tr("Calculer depuis une durée ou une fréquence…"));
        action->setObjectName(QStringLiteral("ActionCible"));
    }
    QAction* objectifs = nullptr;
    if (controle == ListBoxValeurTimer_ || edit == EditPeriodeTimer_) {
        objectifs = menu->addAction(tr("Objectifs…"));
        objectifs->setObjectName(QStringLiteral("ActionObjectifs"));
        objectifs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    }
    QAction* resume = nullptr;
    if (vitesse) {
        resume = menu->addAction(tr("Résumé de la monture…"));
        resume->setObjectName(QStringLiteral("ActionResume"));
        resume->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    }
    QAction* quEstCe = menu->addAction(tr("Qu'est-ce que c'est ?"));
    quEstCe->setObjectName(QStringLiteral("ActionQuEstCe"));
    quEstCe->setShortcut(QKeySequence::WhatsThis);
    if (clavier) {
        // Opened from the keyboard, the menu starts on its first entry, as a screen reader
        // needs to say anything: a menu with no entry current has no focus to speak.
        const QList<QAction*> actions = menu->actions();
        const auto premiere = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
            return a->isEnabled() && !a->isSeparator() && a->isVisible();
        });
        if (premiere != actions.end())
            QTimer::singleShot(0, menu.get(),
                               [m = menu.get(), a = *premiere] { m->setActiveAction(a); });
    }
    QAction* choisie = Modal([&] { return menu->exec(controle->mapToGlobal(position)); });
    if (!choisie) return;
    if (choisie == quEstCe) {
        QuEstCe(controle);
    } else if (choisie == objectifs) {
        Saisie([this, controle] {
            couplage_.garde([this, controle] { ObjectifsClick(controle); }, controle);
        });
    } else if (choisie == resume) {
        couplage_.garde([this, edit] { ResumeClick(edit); }, edit);
    } else if (choisie == action && mecanique) {
        Saisie(
            [this, edit] { couplage_.garde([this, edit] { CalculeMecaniqueClick(edit); }, edit); });
    } else if (choisie == action) {
        Saisie([this, edit] { couplage_.garde([this, edit] { CibleClick(edit); }, edit); });
    }
}

void TForm1::QuEstCe(QWidget* controle) {
    if (!controle || controle->window() != this) return;
    if (ListBoxValeurTimer_ && controle == ListBoxValeurTimer_->viewport())
        controle = ListBoxValeurTimer_;
    const std::string nom = NomFiche(controle);
    if (nom.empty()) return;
    const QString texte = Texte(Explication(nom));
    controle->setWhatsThis(HtmlGuide(texte));
    // A text the focus goes to, which a screen reader reviews line by line, rather than a
    // popup it cannot enter or a notification it says once, whole.
    const QString titre = texte.section(QStringLiteral("\n\n"), 0, 0);
    QDialog fiche(this);
    fiche.setObjectName(QStringLiteral("FicheGuide"));
    fiche.setWindowTitle(titre);
    auto* vue = new QTextEdit(&fiche);
    vue->setObjectName(QStringLiteral("TexteGuide"));
    vue->setAccessibleName(tr("Guide"));
    vue->setReadOnly(true);
    vue->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    vue->setFocusPolicy(Qt::StrongFocus);
    vue->setTabChangesFocus(true);
    vue->setHtml(controle->whatsThis());
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, &fiche);
    connect(boutons, &QDialogButtonBox::rejected, &fiche, &QDialog::reject);
    auto* disposition = new QVBoxLayout(&fiche);
    disposition->addWidget(vue);
    disposition->addWidget(boutons);
    fiche.resize(560, 360);
    vue->setFocus();
    if (plateforme_.fiche)
        Modal([&] { plateforme_.fiche(&fiche); });
    else
        Modal([&] { fiche.exec(); });
}

void TForm1::FacteurClick(QLineEdit* edit) { CibleClick(edit); }
void TForm1::ArcsecClick(QLineEdit* edit) { CibleClick(edit); }

void TForm1::CibleClick(QLineEdit* edit) {
    const std::string champ = NomFiche(edit);
    const bool jeu = edit == EditJeuAD_ || edit == EditJeuDe_;
    const bool foc = std::find(EditVFoc_.begin(), EditVFoc_.end(), edit) != EditVFoc_.end();
    const ResumeCiel ciel = CalculeResume(ParamCourant, Reglages());
    const std::uint32_t periode = ParamCourant.PeriodeTimer();
    // A number alone is in the row's first unit, as the dialog's label says.
    auto lit = [&](const std::string& texte) { return AtteintTexte(champ, texte, periode, ciel); };
    const QString titre = jeu   ? tr("Calculer depuis des secondes d'arc")
                          : foc ? tr("Calculer depuis une durée ou une fréquence")
                                : tr("Calculer depuis un facteur");
    const QString libelle =
        jeu   ? tr("Jeu en secondes d'arc :")
        : foc ? tr("Période entre deux impulsions en ms, ou impulsions par seconde (50Hz) :")
              : tr("Facteur de la vitesse sidérale (0.5 pour la moitié), ou 7.5\"/s, 0.1deg/s :");
    const auto valeur = plateforme_.cible ? Modal([&] {
        return plateforme_.cible(this, titre, libelle,
                                 [&](const std::string& t) -> std::pair<QString, bool> {
                                     const auto l = lit(t);
                                     if (!l) return {QString(), false};
                                     // Said whole, refused beyond plan's tolerance.
                                     return {Texte(TexteAtteinte(l->cible, l->atteinte)),
                                             l->atteinte.atteinte};
                                 });
    })
                                          : std::nullopt;
    if (!valeur) return;
    if (const auto l = lit(*valeur); l && l->atteinte.atteinte)
        gestionnaires_.EcritCible(l->cible, l->atteinte.octet);
}

void TForm1::SuitModification() {
    MetAJourResume();
    modifie_ = Etat() != reference_;
    if (windowTitle().contains(QLatin1String("[*]"))) setWindowModified(modifie_);
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (!modifie_ || !plateforme_.fermeture) {
        e->accept();
        return;
    }
    const auto choix = Modal([this] {
        return plateforme_.fermeture(this, TitreApplication,
                                     tr("Le projet a des modifications qui ne sont pas "
                                        "enregistrées."));
    });
    if (choix == Plateforme::Fermeture::Enregistrer)
        couplage_.garde([this] { ButtonSauvegarderClick(ButtonSauvegarder_); }, ButtonSauvegarder_);
    if (choix == Plateforme::Fermeture::FermerSansEnregistrer ||
        (choix == Plateforme::Fermeture::Enregistrer && !modifie_))
        e->accept();
    else
        e->ignore();
}

void TForm1::ModifPerPasChange(QObject*) { gestionnaires_.AffichePerPas(); }

// ---- Timer period search ----

void TForm1::EditPeriodeClick(QObject*) { CalculeValeursTimer(); }

void TForm1::CalculeValeursTimer() {
    QListWidget* liste = ListeTimer();
    auto selectionnePremiere = [liste] {
        if (liste->count() > 0) liste->setCurrentRow(0);
    };
    selectionnePremiere();
    // Computed before the list is emptied: a fault here leaves it as it was.
    const PreparationRecherche prep = PrepareRecherche(FrequenceQuartz, DureeTour, PasParTour);
    selectionnePremiere();
    liste->clear();
    // The lines go in at once: one insertion for the view instead of one per line. Those
    // made before a fault are listed all the same.
    QStringList lignes;
    std::vector<Candidat> candidats; // the same order, for the names read aloud
    auto remplit = [&] {
        liste->addItems(lignes);
        NommeLignes(candidats);
    };
    try {
        ParcourtCandidats(prep, [&](std::size_t position, const Candidat& c) {
            lignes.insert(static_cast<qsizetype>(position), Texte(c.ligne));
            candidats.insert(candidats.begin() + static_cast<std::ptrdiff_t>(position), c);
        });
    } catch (...) {
        remplit();
        throw;
    }
    remplit();
    selectionnePremiere();
    liste->setVisible(true);
    liste->raise();
    // The lines now; the scroll bar repaints itself, later, only if its range changed.
    liste->viewport()->repaint();
}

// What a screen reader says of each line: the columns' meaning and the line's place.
void TForm1::NommeLignes(const std::vector<Candidat>& candidats) {
    const QString total = QString::number(candidats.size());
    for (std::size_t i = 0; i < candidats.size(); ++i) {
        const Candidat& c = candidats[i];
        // Two counts, each said in its own form: the line is made of its parts.
        //: The line's place, period, error, then "1657 timer ticks", "52 IRQs per microstep".
        const QString texte =
            tr("%1 sur %2 : période %3 ns, erreur %4, %5, %6, vitesse maximale %7X")
                .arg(QString::number(i + 1), total, QString::number(c.P),
                     Texte(Imprime("%4.2e", c.E)), tr("%n comptes de timer", nullptr, c.p),
                     tr("%n IT par µpas", nullptr, c.l), Texte(TexteVmax(c.l)));
        ListeTimer()->item(static_cast<int>(i))->setData(Qt::AccessibleTextRole, texte);
    }
}

void TForm1::ListBoxValeurTimerDblClick(QObject*) {
    QListWidget* liste = ListeTimer();
    const int indice = liste->currentRow();
    if (indice < 0 || indice >= liste->count()) throw ErreurListe(-1);
    const auto choisie = AnalyseLigne(liste->item(indice)->text().toStdString());
    if (!choisie) return; // only lines made by the search are listed
    gestionnaires_.AppliqueLigneListe(*choisie);
    liste->setVisible(false);
    // One short announcement of what the line set, in place of every factor it moved.
    if (saisies_ > 0)
        changements_ = {tr("Période %1 ns, suivi %2, erreur %3")
                            .arg(EditPeriodeTimer_->text(), EditV_[AD][1]->text(),
                                 EditErreur_->text().trimmed())};
}

void TForm1::ObjectifsClick(QObject*) {
    if (!plateforme_.objectifs) return;
    const auto choix =
        Modal([this] { return plateforme_.objectifs(this, ParamCourant, Reglages()); });
    if (!choix) return;
    Plan plan;
    if (const auto raison = Planifie(ParamCourant, Reglages(), choix->cibles, plan))
        throw std::runtime_error(*raison);
    const auto ligne = std::find_if(plan.lignes.begin(), plan.lignes.end(),
                                    [&](const LignePlan& l) { return l.numero == choix->ligne; });
    if (ligne == plan.lignes.end()) return;
    // The line as a double click applies it, from the list the search fills.
    CalculeValeursTimer();
    ListeTimer()->setCurrentRow(ligne->numero - 1);
    ListBoxValeurTimerDblClick(ListBoxValeurTimer_);
    // Then each target's bytes, typed into its boxes as a user would.
    for (std::size_t k = 0; k < choix->cibles.size(); ++k)
        gestionnaires_.EcritCible(choix->cibles[k], ligne->atteintes[k].octet);
}

// ---- Drive settings ----

void TForm1::EditV3DeChange(QObject*) { gestionnaires_.EditV3De(); }
void TForm1::EditMaintienFocChange(QObject*) { gestionnaires_.MaintienFoc(); }

// ---- Files ----

void TForm1::ButtonOuvrirClick(QObject*) {
    if (occupe_) return; // one file operation at a time
    const auto choix =
        Modal([this] { return plateforme_.ouvrir(this, NomFichierOuvert, FiltreProjet); });
    if (!choix) return;
    OuvreProjet(*choix);
}

void TForm1::OuvreProjet(const QString& chemin) {
    if (occupe_) return;
    NomFichierOuvert = chemin;
    const std::string local = CheminLocal(NomFichierOuvert);
    ProjetLu projet;
    Partenaire image;
    std::vector<std::string> conserves;
    // The project and the image beside it, read under the same lock. A file that cannot be
    // read changes nothing: no refresh over what the user typed.
    const auto lu = SousVerrou(tr("Ouverture"), [&](const Attente& attente) {
        return LitSousVerrou(
            local,
            [&](const Paire& paire) {
                Resultat r = LitProjet(paire, local, projet);
                if (r) {
                    image = LitPartenaire(paire, local, false, projet.bloc);
                    conserves = Conserves(paire, local);
                }
                return r;
            },
            attente);
    });
    if (!lu) {
        Annonce_->dit(tr("Ouverture annulée."));
        return;
    }
    if (!*lu)
        throw std::runtime_error(
            tr("Ouverture du projet impossible : %1").arg(Texte(lu->raison)).toStdString());
    ParamAffiche = projet.bloc;
    const ReglagesMecaniques reglages = projet.Complete(Reglages());
    FrequenceQuartz = reglages.FrequenceQuartz;
    PasParTour = reglages.PasParTour;
    DureeTour = reglages.DureeTour;
    MecaniqueDe = reglages.De;
    // An image from another save is the one that would be flashed: said once, also when the
    // refresh fails.
    auto avertit = [this, &image, &conserves, &projet] {
        const QString fichier = QFile::decodeName(QByteArray::fromStdString(image.fichier));
        QString texte;
        auto ajoute = [&texte](const QString& t) {
            texte += (texte.isEmpty() ? QString() : QStringLiteral("\n\n")) + t;
        };
        if (projet.suiteIgnoree)
            ajoute(tr("%1 : %2.").arg(QFileInfo(NomFichierOuvert).fileName(),
                                       Texte(TexteSuiteIgnoree())));
        if (image.etat == EtatPartenaire::Different)
            ajoute(tr("L'image %1, à côté de ce projet, ne contient pas le même bloc : elle "
                       "vient d'un autre enregistrement. Sauvegardez le projet pour la refaire "
                       "avant de programmer le contrôleur.")
                        .arg(fichier));
        else if (image.etat == EtatPartenaire::Illisible)
            ajoute(tr("L'image à côté de ce projet est illisible (%1). Sauvegardez le projet "
                      "pour la refaire avant de programmer le contrôleur.")
                       .arg(Texte(Lisible(image.raison))));
        if (!conserves.empty()) {
            QStringList noms;
            for (const std::string& c : conserves)
                noms << QFile::decodeName(QByteArray::fromStdString(c));
            ajoute(
                tr("Un enregistrement interrompu a laissé des fichiers cachés qui gardent le "
                   "projet et l'image d'avant, ou ceux de l'enregistrement interrompu : %1. Le "
                   "prochain enregistrement les gardera, "
                   "visibles, sous le nom de leur fichier suivi de .precedent.")
                    .arg(noms.join(QStringLiteral(", "))));
        }
        if (!texte.isEmpty() && plateforme_.avertissement)
            Modal([&] { plateforme_.avertissement(this, TitreApplication, texte, {}); });
    };
    // The file's own bytes, as far as a save would write the same: ignored trailing bytes
    // or missing settings are not.
    const std::vector<std::uint8_t> fichier =
        projet.suiteIgnoree || !projet.DureeTour ? std::vector<std::uint8_t>{}
                                                 : EncodeProjet(projet.bloc, projet.Complete({}));
    try {
        AfficheParametres();
    } catch (...) {
        PrendReference(NomFichierOuvert, &fichier);
        avertit();
        throw;
    }
    PrendReference(NomFichierOuvert, &fichier);
    repaint();
    avertit();
}

void TForm1::ButtonSauvegarderClick(QObject*) {
    if (occupe_) return; // one file operation at a time
    // Said before the file is chosen, while the user can still mend the boxes.
    if (const QList<QLineEdit*> marques = ChampsMarques(); !marques.isEmpty()) {
        QStringList lignes;
        for (const QLineEdit* e : marques)
            lignes << tr("%1 : %2").arg(e->accessibleName(), RaisonMarque(e));
        const QString texte =
            tr("Ces cases ne montrent pas ce que le contrôleur lira dans l'image :\n\n%1")
                .arg(lignes.join(QStringLiteral("\n")));
        if (!plateforme_.confirme) return;
        if (!Modal([&] { return plateforme_.confirme(this, TitreApplication, texte); })) {
            Annonce_->dit(tr("Rien n'a été enregistré."));
            return;
        }
    }
    const auto choix =
        Modal([this] { return plateforme_.sauver(this, NomFichierSauve, FiltreProjet); });
    if (!choix) return;
    NomFichierSauve = Texte(ChangeExtension(choix->toStdString(), ".tm2"));
    std::ostream& echo = plateforme_.echo ? *plateforme_.echo : SortieStandard();
    const std::string chemin = CheminLocal(NomFichierSauve);
    const BlocParametres bloc = ParamCourant;
    const ReglagesMecaniques reglages = Reglages();
    const auto r = SousVerrou(tr("Sauvegarde"), [&](const Attente& attente) {
        return SauvegardeProjet(chemin, bloc, reglages, echo, attente);
    });
    if (!r) {
        Annonce_->dit(tr("Sauvegarde annulée : rien n'a été écrit."));
        return;
    }
    if (!*r)
        throw std::runtime_error(
            tr("Sauvegarde impossible : %1").arg(Texte(r->raison)).toStdString());
    // The values saved, as the project now on disk: the title names it, and nothing is
    // left to save.
    PrendReference(NomFichierSauve);
    Annonce_->dit(tr("%1 et %2 enregistrés")
                      .arg(QFileInfo(NomFichierSauve).fileName(),
                           QFileInfo(Texte(ChangeExtension(NomFichierSauve.toStdString(), ".hex")))
                               .fileName()));
    if (!r->remarque.empty() && plateforme_.avertissement)
        Modal([&] {
            plateforme_.avertissement(this, TitreApplication,
                                      tr("Sauvegarde faite ; %1.").arg(Texte(r->remarque)), {});
        });
}
