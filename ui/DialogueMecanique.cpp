// The mechanics dialog: RA's four entries, the tracked day, Dec's four unless Dec is geared
// like RA; the values or the reason live under them, OK only when the values are whole. It
// keeps nothing once closed.
#include "ui/DialogueMecanique.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Nombres.h"
#include "ui/Accessibilite.h"

namespace q7 {

// Builds four entries per axis and one day entry shared by both, and recomputes on each edit. Text
// goes from the entries through Entrees to CalculeMecanique; Calcule stores the outcome in
// calculAD_ or calculDe_ and words it for the label. Recalcule drives this and enables OK when the
// axes in use succeed. Resultat then hands over the stored outcomes without computing again, so it
// depends on the last Recalcule. While Dec follows RA, calculDe_ is neither updated nor read.
DialogueMecanique::EntreesAxe DialogueMecanique::Axe(QFormLayout* formulaire, const char* suffixe,
                                                     const QString& axe) {
    auto entree = [&](EntreeMecanique e, const char* nom, const QString& exemple,
                      const QString& description) {
        auto* edit = new QLineEdit(this);
        MarqueSaisie(edit);
        // The suffix keeps object names apart between axes: "EditDents" stays so for RA and
        // becomes "EditDentsDe" for Dec.
        edit->setObjectName(QString::fromLatin1(nom) + QString::fromLatin1(suffixe));
        const QString libelle = QString::fromUtf8(NomEntree(e));
        // Translators: an entry's name, then its axis.
        edit->setAccessibleName(tr("%1, %2").arg(libelle, axe));
        // The example is only a placeholder: text() stays empty, so a dialog showing 144, 200 and
        // 16 still asks for its values.
        edit->setPlaceholderText(exemple);
        edit->setToolTip(description);
        edit->setAccessibleDescription(description);
        formulaire->addRow(tr("%1 :").arg(libelle), edit);
        // The label and buttons do not exist yet when this connects; nothing here sets the entry's
        // text, so Recalcule is not called before they do.
        connect(edit, &QLineEdit::textChanged, this, &DialogueMecanique::Recalcule);
        return edit;
    };
    EntreesAxe a;
    a.dents = entree(EntreeMecanique::Dents, "EditDents", QStringLiteral("144"),
                     tr("Nombre de dents de la roue entraînée par la vis sans fin"));
    a.pasMoteur = entree(EntreeMecanique::PasMoteur, "EditPasMoteur", QStringLiteral("200"),
                         tr("Pas entiers du moteur pour un tour (200 ou 400)"));
    a.microPas = entree(EntreeMecanique::MicroPas, "EditMicroPas", QStringLiteral("16"),
                        tr("Micropas du driver par pas du moteur (16 à 256)"));
    a.transfert =
        entree(EntreeMecanique::Transfert, "EditTransfert", tr("1, 3, 2.5 ou 48:16"),
               tr("Tours du moteur par tour de vis : un nombre, ou les dents A:B des poulies ou "
                  "engrenages, A côté vis ; vide : entraînement direct"));
    return a;
}

DialogueMecanique::DialogueMecanique(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogueMecanique"));
    setWindowTitle(tr("Calculer depuis la mécanique"));
    auto* formulaire = new QFormLayout;
    ad_ = Axe(formulaire, "", tr("AD"));
    jour_ = new QLineEdit(this);
    MarqueSaisie(jour_);
    jour_->setObjectName(QStringLiteral("EditJour"));
    const QString libelleJour = QString::fromUtf8(NomEntree(EntreeMecanique::Jour));
    jour_->setAccessibleName(libelleJour);
    jour_->setPlaceholderText(QString::fromLatin1(JourSideral));
    jour_->setToolTip(tr("Durée du jour suivi en secondes ; vide : le jour sidéral moyen, "
                         "86164.0905 ; 86400 pour le Soleil"));
    jour_->setAccessibleDescription(jour_->toolTip());
    formulaire->addRow(tr("%1 :").arg(libelleJour), jour_);
    connect(jour_, &QLineEdit::textChanged, this, &DialogueMecanique::Recalcule);
    commeAD_ = new QCheckBox(tr("De réglée comme AD (même rapport)"), this);
    commeAD_->setObjectName(QStringLiteral("CheckBoxDeCommeAD"));
    // Ticked before toggled is connected, so that Recalcule does not run while resultat_ and
    // boutons_ are still unset.
    commeAD_->setChecked(true);
    formulaireDe_ = new QFormLayout;
    de_ = Axe(formulaireDe_, "De", tr("De"));
    // A widget around Dec's form lets one setVisible call hide or show its four rows; setLayout
    // makes it the parent of entries created under the dialog.
    auto* groupeDe = new QWidget(this);
    groupeDe->setObjectName(QStringLiteral("EntreesDe"));
    groupeDe->setLayout(formulaireDe_);
    groupeDe->setVisible(false);
    // Hiding keeps the entries' text, so unticking again computes from what was typed before.
    connect(commeAD_, &QCheckBox::toggled, this, [this, groupeDe](bool comme) {
        groupeDe->setVisible(!comme);
        Recalcule();
    });
    resultat_ = new QLabel(this);
    MarqueResultat(resultat_);
    resultat_->setObjectName(QStringLiteral("LabelResultat"));
    resultat_->setWordWrap(true);
    resultat_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    resultat_->setFocusPolicy(Qt::TabFocus); // read from the keyboard too
    // Its text is its name for screen readers, reached by Tab; its changes are told as they
    // happen through a notification, which Orca speaks while the focus is in a field (a
    // name change away from the focus it does not).
    annonce_ = Annonce::DuDialogue(this);
    boutons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(formulaire);
    disposition->addWidget(commeAD_);
    disposition->addWidget(groupeDe);
    disposition->addWidget(resultat_);
    disposition->addWidget(boutons_);
    Recalcule();
}

EntreesMecanique DialogueMecanique::Entrees(const EntreesAxe& a) const {
    auto texte = [](const QLineEdit* e) { return e->text().trimmed().toStdString(); };
    // Five strings in a row: the order must follow EntreesMecanique's fields, as a swap would
    // still compile. The day is added here, so both axes are computed for the same one.
    return {texte(a.dents), texte(a.pasMoteur), texte(a.microPas), texte(a.transfert),
            texte(jour_)};
}

// `calcul` is overwritten on both paths, and its ok, not the returned text, tells success from
// failure.
QString DialogueMecanique::Calcule(const EntreesAxe& a, MecaniqueCalculee& calcul) const {
    const EntreesMecanique e = Entrees(a);
    if (e.dents.empty() || e.pasMoteur.empty() || e.microPas.empty()) {
        // Drops the last outcome, so that erasing the teeth does not leave the earlier figures
        // behind for Resultat.
        calcul = {};
        return tr("Saisissez les dents de la roue, les pas du moteur et les micropas.");
    }
    calcul = CalculeMecanique(e);
    return calcul.ok ? tr("durée d'un tour de vis : %1 s ; µpas par tour : %2")
                           .arg(QString::fromStdString(TexteDureeTour(calcul.DureeTour)))
                           .arg(calcul.PasParTour)
                     : QString::fromStdString(calcul.raison);
}

void DialogueMecanique::Recalcule() {
    const QString avant = resultat_->text();
    // Speaks from its destructor, once the new text is set; the comparison with `avant` keeps
    // quiet an edit that changes nothing shown, such as a trailing space. Declared after `avant`,
    // it is destroyed before it, so its reference still holds.
    struct Dit {
        DialogueMecanique* d;
        const QString& avant;
        ~Dit() {
            if (d->isVisible() && d->resultat_->text() != avant)
                d->annonce_->ditQuandCalme(d->resultat_->text());
        }
    } dit{this, avant};
    const QString ad = Calcule(ad_, calculAD_);
    bool ok = calculAD_.ok;
    // Geared like RA, Dec's values are RA's, said again.
    QString de = calculAD_.ok ? tr("réglée comme AD, %1").arg(ad) : tr("réglée comme AD");
    if (!commeAD_->isChecked()) {
        de = Calcule(de_, calculDe_);
        ok = ok && calculDe_.ok;
    }
    // Translators: each axis's result, RA's then Dec's.
    resultat_->setText(tr("AD : %1\nDe : %2").arg(ad, de));
    boutons_->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

std::optional<MecaniquesCalculees> DialogueMecanique::Resultat() const {
    if (result() != QDialog::Accepted || !calculAD_.ok) return std::nullopt;
    // An empty De means Dec takes RA's values; with the box ticked, figures computed earlier for
    // Dec are ignored.
    MecaniquesCalculees m{calculAD_, std::nullopt};
    if (!commeAD_->isChecked()) {
        if (!calculDe_.ok) return std::nullopt;
        m.De = calculDe_;
    }
    return m;
}

} // namespace q7
