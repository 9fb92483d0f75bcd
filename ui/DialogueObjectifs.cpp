// The targets dialog: a row per shown field, the plan computed as they are typed.
#include "ui/DialogueObjectifs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Traduction.h"
#include "ui/Accessibilite.h"

namespace q7 {

namespace {

// Collects one target per row, asks the planner which search lines meet them all, and lets the
// user pick one. On each edit Recalcule rebuilds cibles_, plan_ and the list together: a row's
// text is joined to its field name, LitCible reads it, Planifie fills the plan, and the label
// tells the result or why there is none. Choix reads those same members after OK, so nothing is
// planned again. Rows and fields are matched by position: entrees_[i] belongs to Champs()[i].
QString Texte(const std::string& s) { return QString::fromStdString(s); }

// Each field's row as the window names it.
QString NomChamp(const char* champ) {
    // The names are stored untranslated and looked up at each call, under the class's own tr()
    // context. A field added to Champs() needs an entry here too: a missing key gives a null
    // pointer, hence an empty name.
    static const QHash<QString, const char*> noms = {
        {QStringLiteral("VitessesAD[2]"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Autoguidage, AD")},
        {QStringLiteral("VitessesAD[7]"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Maximale, AD")},
        {QStringLiteral("VitessesDe[2]"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Autoguidage, De")},
        {QStringLiteral("VitessesDe[7]"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Maximale, De")},
        {QStringLiteral("VitessesFoc[1]"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Suivi (1X), Foc")},
        {QStringLiteral("VitessesFoc[7]"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Maximale, Foc")},
        {QStringLiteral("JeuAD"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Rattrapage de jeu, AD")},
        {QStringLiteral("JeuDe"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Rattrapage de jeu, De")},
        {QStringLiteral("MaintienFoc"), QT_TRANSLATE_NOOP("q7::DialogueObjectifs", "Durée maintien, Foc")},
    };
    return DialogueObjectifs::tr(noms.value(QString::fromLatin1(champ)));
}

} // namespace

const std::vector<const char*>& DialogueObjectifs::Champs() {
    static const std::vector<const char*> champs = {
        "VitessesAD[2]", "VitessesAD[7]", "VitessesDe[2]", "VitessesDe[7]", "VitessesFoc[1]",
        "VitessesFoc[7]", "JeuAD",        "JeuDe",         "MaintienFoc"};
    return champs;
}

// The block and settings are copied, so the plans rest on their state when the dialog was built.
DialogueObjectifs::DialogueObjectifs(const BlocParametres& bloc, const ReglagesMecaniques& reglages,
                                     QWidget* parent)
    : QDialog(parent), bloc_(bloc), reglages_(reglages) {
    setObjectName(QStringLiteral("DialogueObjectifs"));
    setWindowTitle(tr("Objectifs"));
    auto* aide = new QLabel(tr("Pour chaque ligne, ce qu'elle doit donner : 0.5x, >=3deg/s, "
                               "<=20\"/s, 2ms, 50Hz, 90arcsec ; ~3% pour une autre tolérance que "
                               "1 %. Vide : pas d'objectif."),
                            this);
    aide->setWordWrap(true);
    auto* formulaire = new QFormLayout;
    for (const char* champ : Champs()) {
        auto* e = new QLineEdit(this);
        MarqueSaisie(e);
        e->setObjectName(QStringLiteral("Objectif%1").arg(QString::fromLatin1(champ)));
        const QString nom = NomChamp(champ);
        // Translators: a row of the window, then what its box is for.
        e->setAccessibleName(tr("%1, objectif").arg(nom));
        formulaire->addRow(tr("%1 :").arg(nom), e);
        connect(e, &QLineEdit::textChanged, this, &DialogueObjectifs::Recalcule);
        entrees_.push_back(e);
    }
    lignes_ = new QListWidget(this);
    lignes_->setObjectName(QStringLiteral("ListeObjectifs"));
    lignes_->setAccessibleName(tr("Lignes qui tiennent les objectifs"));
    QFont fixe(QStringLiteral("Courier"));
    fixe.setStyleHint(QFont::TypeWriter);
    lignes_->setFont(fixe);
    resultat_ = new QLabel(this);
    MarqueResultat(resultat_);
    resultat_->setObjectName(QStringLiteral("LabelObjectifs"));
    resultat_->setWordWrap(true);
    resultat_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    resultat_->setFocusPolicy(Qt::TabFocus);
    annonce_ = Annonce::DuDialogue(this);
    boutons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(boutons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter on a line applies it, as in the window's list.
    connect(lignes_, &QListWidget::itemActivated, this, [this] {
        // accept() does not look at the button, so its state is tested here.
        if (boutons_->button(QDialogButtonBox::Ok)->isEnabled()) accept();
    });
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(aide);
    disposition->addLayout(formulaire);
    disposition->addWidget(resultat_);
    disposition->addWidget(lignes_);
    disposition->addWidget(boutons_);
    resize(560, 620);
    // With the rows still blank this plans for no target at all, so lines may be listed before
    // anything is typed.
    Recalcule();
}

void DialogueObjectifs::Recalcule() {
    const QString avant = resultat_->text();
    cibles_.clear();
    plan_ = {};
    lignes_->clear();
    QString texte;
    bool ok = false;
    for (std::size_t i = 0; i < entrees_.size(); ++i) {
        const QString t = entrees_[i]->text().trimmed();
        if (t.isEmpty()) continue;
        // A bound brings its own operator, and other texts get an equals sign: ">=3deg/s" on
        // VitessesAD[7] gives "VitessesAD[7]>=3deg/s", while "0.5x" on VitessesAD[2] gives
        // "VitessesAD[2]=0.5x".
        const bool borne = t.startsWith(QLatin1String(">=")) || t.startsWith(QLatin1String("<="));
        const std::string cible =
            Champs()[i] + std::string(borne ? "" : "=") + t.toStdString();
        std::string raison;
        if (const auto c = LitCible(cible, raison)) {
            cibles_.push_back(*c);
        } else if (texte.isEmpty()) {
            // Only the first refused row is reported. The text also serves as the flag that stops
            // planning below, since leaving out a target could list lines that do not meet it.
            texte = tr("%1 : %2").arg(NomChamp(Champs()[i]), Texte(raison));
        }
    }
    if (texte.isEmpty()) {
        // Three outcomes: a returned reason means no plan; lines mean the targets are met; neither
        // leaves a conflict to explain. Only the second enables OK.
        if (const auto raison = Planifie(bloc_, reglages_, cibles_, plan_)) {
            texte = Texte(*raison);
        } else if (!plan_.lignes.empty()) {
            for (const LignePlan& l : plan_.lignes) {
                auto* item = new QListWidgetItem(
                    Texte(Imprime(Traduit("ligne %d : %s"), l.numero, l.candidat.ligne)), lignes_);
                item->setData(Qt::UserRole, l.numero);
            }
            // The front line is the one announced as the best, so OK pressed without touching the
            // list takes it.
            lignes_->setCurrentRow(0);
            const LignePlan& l = plan_.lignes.front();
            QStringList octets;
            // k counts the targets read, not the rows: with only the first and seventh rows
            // filled, atteintes[0] and atteintes[1] answer them.
            for (std::size_t k = 0; k < cibles_.size(); ++k)
                octets << Texte(Precise(cibles_[k].champ, TexteAtteinte(cibles_[k], l.atteintes[k])));
            texte = tr("Lignes qui tiennent tout : %1 ; la meilleure, ligne %2 : %3")
                        .arg(plan_.lignes.size())
                        .arg(l.numero)
                        .arg(octets.isEmpty() ? tr("aucun objectif") : octets.join(tr(" ; ")));
            ok = true;
        } else {
            // The conflict in words, each target's limit, then the nearest compromise.
            texte = Texte(TextePlan(plan_, cibles_)).trimmed();
        }
    }
    resultat_->setText(texte);
    lignes_->setVisible(ok);
    boutons_->button(QDialogButtonBox::Ok)->setEnabled(ok);
    if (isVisible() && resultat_->text() != avant) annonce_->ditQuandCalme(resultat_->text());
}

std::optional<ChoixObjectifs> DialogueObjectifs::Choix() const {
    if (result() != QDialog::Accepted || plan_.lignes.empty()) return std::nullopt;
    // Without a current item the choice falls back on the front line, which exists since an empty
    // plan has already returned.
    const QListWidgetItem* item = lignes_->currentItem();
    return ChoixObjectifs{cibles_, item ? item->data(Qt::UserRole).toInt()
                                        : plan_.lignes.front().numero};
}

} // namespace q7
