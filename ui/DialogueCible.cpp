// The target dialog: one entry, its result live, OK only on a usable one.
#include "ui/DialogueCible.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


#include "ui/Accessibilite.h"

namespace q7 {

// Turns one typed text into a value through the function the caller passes in, and keeps the text
// itself, not the computed result. Each edit goes through Recalcule, which alone sets the label,
// valeur_ and the OK button, so the three agree. The constructor runs it once at the end, when the
// widgets it touches exist, and Valeur is read after the dialog closes.
DialogueCible::DialogueCible(const QString& titre, const QString& libelle, Resultat resultat,
                             QWidget* parent)
    : QDialog(parent), calcule_(std::move(resultat)) {
    setObjectName(QStringLiteral("DialogueCible"));
    setWindowTitle(titre);
    entree_ = new QLineEdit(this);
    entree_->setObjectName(QStringLiteral("EditCible"));
    entree_->setAccessibleName(libelle);
    MarqueSaisie(entree_);
    resultat_ = new QLabel(this);
    MarqueResultat(resultat_);
    resultat_->setObjectName(QStringLiteral("LabelCible"));
    resultat_->setWordWrap(true);
    resultat_->setFocusPolicy(Qt::TabFocus);
    annonce_ = Annonce::DuDialogue(this);
    boutons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(entree_, &QLineEdit::textChanged, this, [this] { Recalcule(); });
    auto* formulaire = new QFormLayout;
    formulaire->addRow(libelle, entree_);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(formulaire);
    disposition->addWidget(resultat_);
    disposition->addWidget(boutons_);
    Recalcule();
}

void DialogueCible::Recalcule() {
    const QString avant = resultat_->text();
    const std::string texte = entree_->text().trimmed().toStdString();
    // A blank entry never reaches calcule_: the default pair, no text and false, brings up the
    // prompt and disables OK.
    const auto [donne, applicable] =
        texte.empty() ? std::pair<QString, bool>{} : calcule_(texte);
    // Cleared first, so a refused text cannot leave the previous accepted one behind.
    valeur_.reset();
    if (applicable) valeur_ = texte;
    // The point is the decimal separator, as everywhere in the tool.
    resultat_->setText(!donne.isEmpty() ? donne
                                        : tr("Saisissez un nombre (le point sépare les décimales)."));
    boutons_->button(QDialogButtonBox::Ok)->setEnabled(valeur_.has_value());
    if (isVisible() && resultat_->text() != avant) annonce_->ditQuandCalme(resultat_->text());
}

std::optional<std::string> DialogueCible::Valeur() const {
    // valeur_ is filled while typing, so a cancelled dialog must be told apart here.
    if (result() != QDialog::Accepted) return std::nullopt;
    return valeur_;
}

} // namespace q7
