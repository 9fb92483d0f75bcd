// The mechanics dialog: five entries, the values or the reason live under them, OK only when
// the values are whole. It keeps nothing once closed.
#include "ui/DialogueMecanique.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Nombres.h"
#include "ui/Accessibilite.h"

namespace q7 {

DialogueMecanique::DialogueMecanique(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogueMecanique"));
    setWindowTitle(tr("Calculer depuis la mécanique"));
    auto* formulaire = new QFormLayout;
    auto entree = [&](EntreeMecanique e, const char* nom, const QString& exemple,
                      const QString& description) {
        auto* edit = new QLineEdit(this);
        MarqueSaisie(edit);
        edit->setObjectName(QString::fromLatin1(nom));
        const QString libelle = QString::fromUtf8(NomEntree(e));
        edit->setAccessibleName(libelle);
        edit->setPlaceholderText(exemple);
        edit->setToolTip(description);
        edit->setAccessibleDescription(description);
        formulaire->addRow(tr("%1 :").arg(libelle), edit);
        connect(edit, &QLineEdit::textChanged, this, &DialogueMecanique::Recalcule);
        return edit;
    };
    dents_ = entree(EntreeMecanique::Dents, "EditDents", QStringLiteral("144"),
                    tr("Nombre de dents de la roue entraînée par la vis sans fin"));
    pasMoteur_ = entree(EntreeMecanique::PasMoteur, "EditPasMoteur", QStringLiteral("200"),
                        tr("Pas entiers du moteur pour un tour (200 ou 400)"));
    microPas_ = entree(EntreeMecanique::MicroPas, "EditMicroPas", QStringLiteral("16"),
                       tr("Micropas du driver par pas du moteur (16 à 256)"));
    transfert_ =
        entree(EntreeMecanique::Transfert, "EditTransfert", tr("1, 3, 2.5 ou 48:16"),
               tr("Tours du moteur par tour de vis : un nombre, ou les dents A:B des poulies ou "
                  "engrenages, A côté vis ; vide : entraînement direct"));
    jour_ = entree(EntreeMecanique::Jour, "EditJour", QString::fromLatin1(JourSideral),
                   tr("Durée du jour suivi en secondes ; vide : le jour sidéral moyen, "
                      "86164.0905 ; 86400 pour le Soleil"));
    resultat_ = new QLabel(this);
    MarqueResultat(resultat_);
    resultat_->setObjectName(QStringLiteral("LabelResultat"));
    resultat_->setWordWrap(true);
    resultat_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    resultat_->setFocusPolicy(Qt::TabFocus); // read from the keyboard too
    // Its text is its name for screen readers, reached by Tab; its changes are told as they
    // happen through a notification, which Orca speaks while the focus is in a field (a
    // name change away from the focus it does not).
    annonce_ = new Annonce(this);
    boutons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(formulaire);
    disposition->addWidget(resultat_);
    disposition->addWidget(boutons_);
    Recalcule();
}

EntreesMecanique DialogueMecanique::Entrees() const {
    auto texte = [](const QLineEdit* e) { return e->text().trimmed().toStdString(); };
    return {texte(dents_), texte(pasMoteur_), texte(microPas_), texte(transfert_), texte(jour_)};
}

void DialogueMecanique::Recalcule() {
    const QString avant = resultat_->text();
    struct Dit {
        DialogueMecanique* d;
        const QString& avant;
        ~Dit() {
            if (d->isVisible() && d->resultat_->text() != avant)
                d->annonce_->ditQuandCalme(d->resultat_->text());
        }
    } dit{this, avant};
    const EntreesMecanique e = Entrees();
    if (e.dents.empty() || e.pasMoteur.empty() || e.microPas.empty()) {
        calcul_ = {};
        resultat_->setText(tr("Saisissez les dents de la roue, les pas du moteur et les micropas."));
    } else {
        calcul_ = CalculeMecanique(e);
        resultat_->setText(
            calcul_.ok ? tr("Durée d'un tour de vis : %1 s ; µpas par tour : %2")
                             .arg(QString::fromStdString(TexteDureeTour(calcul_.DureeTour)))
                             .arg(calcul_.PasParTour)
                       : QString::fromStdString(calcul_.raison));
    }
    boutons_->button(QDialogButtonBox::Ok)->setEnabled(calcul_.ok);
}

std::optional<MecaniqueCalculee> DialogueMecanique::Resultat() const {
    if (result() != QDialog::Accepted || !calcul_.ok) return std::nullopt;
    return calcul_;
}

} // namespace q7
