// The window's edit boxes and displays as assistive technologies read them. Qt 6.4's own
// interface for an edit box gives empty attribute runs, from which Orca speaks every value
// one character short, and always offers editing, even to a disabled display.
#include "ui/Accessibilite.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace q7 {

namespace {

constexpr const char* ProprieteAffichage = "q7Affichage";
constexpr const char* ProprieteSaisie = "q7Saisie";
constexpr const char* ProprieteAnnonce = "q7Annonce";
// A label's role of its own: a header's (QAccessible::RowHeader, ColumnHeader) or a dialog's
// result (Resultat).
constexpr const char* ProprieteEtiquette = "q7Etiquette";
constexpr int Resultat = -1;

// A label in a role of its own, its text its name: a caption that heads a row or a column of
// controls (Orca reads a loose label of three words or more, "Suivi ( 1X)", each time the
// focus enters its group, while the controls' own names already say it).
class EtiquetteAccessible : public QAccessibleWidget {
  public:
    EtiquetteAccessible(QLabel* etiquette, QAccessible::Role role)
        : QAccessibleWidget(etiquette, role) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// An edit box's text, caret and selection; one attribute run over the whole text.
class LigneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit LigneAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(t);
    }

    QString text(int debut, int fin) const override { return edit()->text().mid(debut, fin - debut); }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* debut, int* fin) const override {
        *debut = *fin = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *debut = edit()->selectionStart();
            *fin = edit()->selectionEnd();
        }
    }
    void addSelection(int debut, int fin) override { setSelection(0, debut, fin); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int debut, int fin) override { edit()->setSelection(debut, fin - debut); }
    QRect characterRect(int position) const override {
        const QString t = edit()->text();
        if (position < 0 || position >= t.size()) return {};
        const QFontMetrics fm(edit()->font());
        const QRect zone = edit()->rect();
        const int x = fm.horizontalAdvance(t.left(position));
        const QRect local(x + 2, (zone.height() - fm.height()) / 2,
                          fm.horizontalAdvance(t.at(position)), fm.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int fin) override { edit()->setCursorPosition(fin); }
    // One run over the whole text, so that a screen reader reads it whole.
    QString attributes(int, int* debut, int* fin) const override {
        *debut = 0;
        *fin = characterCount();
        return {};
    }

  protected:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// A display: read-only text, no caret, no selection, never focused.
class AffichageAccessible : public LigneAccessible {
  public:
    using LigneAccessible::LigneAccessible;

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.focusable = false; // disabled: never takes the focus
        return s;
    }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* debut, int* fin) const override { *debut = *fin = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
};

// An edit box the user types in, or an assistive technology edits.
class SaisieAccessible : public LigneAccessible, public QAccessibleEditableTextInterface {
  public:
    using LigneAccessible::LigneAccessible;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return LigneAccessible::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }
    void deleteText(int debut, int fin) override { replaceText(debut, fin, {}); }
    void insertText(int position, const QString& texte) override {
        replaceText(position, position, texte);
    }
    void replaceText(int debut, int fin, const QString& texte) override {
        QString t = edit()->text();
        t.replace(debut, fin - debut, texte);
        edit()->setText(t);
    }
};

// The selection an edit box makes or drops, and the caret it places, as the focus arrives or
// leaves are no news: Orca would say "selected" before the box's name, "Text unselected" at
// every Tab, and would take a caret's move for the focus itself and not read the box. Nor is
// a text the window writes into the box as it gives it the focus (a line applied, a dialog's
// OK): Orca reads the new text with the focus, then would say it again as it changes.
QPointer<QLineEdit> focusArrivant;
QAccessible::UpdateHandler suivant = nullptr;
// Set while the whole text is selected as the focus arrived: the first key typed replaces it,
// which Orca would announce as "Selection deleted" at the start of every edit.
constexpr const char* ProprieteSelectionArrivee = "q7SelectionArrivee";

void ArriveeFocus(QLineEdit* edit) {
    focusArrivant = edit;
    // The box selects its text while it handles the focus, not later.
    QMetaObject::invokeMethod(
        qApp,
        [edit = QPointer<QLineEdit>(edit)] {
            if (focusArrivant == edit) focusArrivant = nullptr;
            if (edit && edit->hasFocus() && !edit->text().isEmpty() &&
                edit->selectedText() == edit->text())
                edit->setProperty(ProprieteSelectionArrivee, true);
        },
        Qt::QueuedConnection);
}

void FiltreMisesAJour(QAccessibleEvent* evenement) {
    const QAccessible::Event type = evenement->type();
    // What a hidden control's text does is nobody's news: the hidden rows' displays change
    // with every V1, and their events crowd out the ones a screen reader should speak.
    if (type == QAccessible::TextUpdated || type == QAccessible::TextInserted ||
        type == QAccessible::TextRemoved || type == QAccessible::ValueChanged ||
        type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged)
        if (auto* w = qobject_cast<QWidget*>(evenement->object()); w && !w->isVisible()) return;
    // A line applied from the list rewrites a dozen displays at once: their carets, which
    // nobody is at, and their descriptions (the speeds in the sky's units, read with the
    // display) would double the burst, and Orca drops notifications from a queue of more
    // than 50 events, the one that tells what the line did among them.
    if (auto* edit = qobject_cast<QLineEdit*>(evenement->object())) {
        if (type == QAccessible::TextCaretMoved && !edit->hasFocus()) return;
        if (type == QAccessible::DescriptionChanged && edit->property(ProprieteAffichage).toBool())
            return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(evenement->object());
        edit && edit->property(ProprieteSaisie).toBool()) {
        if (type == QAccessible::Focus && edit->hasFocus() && edit != focusArrivant)
            ArriveeFocus(edit); // told again, as a dialog closes
        if (type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved) {
            if (edit == focusArrivant ||
                (type == QAccessible::TextSelectionChanged && !edit->hasFocus()))
                return;
            edit->setProperty(ProprieteSelectionArrivee, false); // the user's own
        }
        if (type == QAccessible::TextRemoved && edit->property(ProprieteSelectionArrivee).toBool()) {
            edit->setProperty(ProprieteSelectionArrivee, false);
            return;
        }
        if (edit == focusArrivant &&
            (type == QAccessible::TextUpdated || type == QAccessible::TextInserted ||
             type == QAccessible::TextRemoved || type == QAccessible::ValueChanged))
            return;
    }
    // Qt sends to the platform only when no handler is installed.
    QAccessible::installUpdateHandler(suivant);
    QAccessible::updateAccessibility(evenement);
    QAccessible::installUpdateHandler(&FiltreMisesAJour);
}

class Transitions : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) ArriveeFocus(static_cast<QLineEdit*>(objet));
        if (e->type() == QEvent::FocusOut) objet->setProperty(ProprieteSelectionArrivee, false);
        return false;
    }
};

// What a dialog's fields give, told as it changes by the dialog's notification. Controlled
// by those fields, it is no loose label, which Orca would read again with the dialog's name
// before each notification.
class ResultatAccessible : public EtiquetteAccessible {
  public:
    explicit ResultatAccessible(QLabel* resultat)
        : EtiquetteAccessible(resultat, QAccessible::StaticText) {}
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto liste = QAccessibleWidget::relations(match);
        if (match & QAccessible::Controller)
            for (QLineEdit* e : widget()->window()->findChildren<QLineEdit*>())
                if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(e))
                    liste.append({i, QAccessible::Controller});
        return liste;
    }
};

QAccessibleInterface* Fabrique(const QString&, QObject* objet) {
    if (objet->property(ProprieteAnnonce).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(objet), QAccessible::Notification);
    // Labels first: reading a property by name walks the class's own properties first.
    if (auto* etiquette = qobject_cast<QLabel*>(objet)) {
        const QVariant role = etiquette->property(ProprieteEtiquette);
        if (!role.isValid()) return nullptr;
        if (role.toInt() == Resultat) return new ResultatAccessible(etiquette);
        return new EtiquetteAccessible(etiquette, static_cast<QAccessible::Role>(role.toInt()));
    }
    auto* edit = qobject_cast<QLineEdit*>(objet);
    if (!edit) return nullptr;
    if (edit->property(ProprieteAffichage).toBool()) return new AffichageAccessible(edit);
    if (edit->property(ProprieteSaisie).toBool()) return new SaisieAccessible(edit);
    // Every other line edit the application shows, Qt's dialogs' file name included, reads
    // whole too; a hidden text (a password) keeps Qt's own interface, which does not give it.
    if (edit->echoMode() == QLineEdit::Normal) return new SaisieAccessible(edit);
    return nullptr;
}

void InstalleFabrique() {
    static const bool installee = (QAccessible::installFactory(&Fabrique), true);
    (void)installee;
}

} // namespace

void MarqueEnTete(QLabel* etiquette, bool ligne) {
    InstalleFabrique();
    etiquette->setProperty(ProprieteEtiquette, static_cast<int>(ligne ? QAccessible::RowHeader
                                                                      : QAccessible::ColumnHeader));
}

void MarqueResultat(QLabel* resultat) {
    InstalleFabrique();
    resultat->setProperty(ProprieteEtiquette, Resultat);
}

void MarqueAffichage(QLineEdit* affichage) {
    InstalleFabrique();
    affichage->setProperty(ProprieteAffichage, true);
}

Annonce::Annonce(QWidget* parent) : QWidget(parent) {
    InstalleFabrique();
    setProperty(ProprieteAnnonce, true);
    setObjectName(QStringLiteral("Annonce"));
    setGeometry(0, 0, 1, 1);
    hide(); // nothing to say while the window appears
}

Annonce* Annonce::DuDialogue(QWidget* dialogue) {
    QWidget* derriere = dialogue->parentWidget() ? dialogue->parentWidget()->window() : nullptr;
    if (!derriere) return new Annonce(dialogue);
    auto* annonce = new Annonce(derriere);
    annonce->setObjectName(QStringLiteral("AnnonceDialogue")); // not the window's own
    QObject::connect(dialogue, &QObject::destroyed, annonce, [annonce] { delete annonce; });
    return annonce;
}

void Annonce::ditQuandCalme(const QString& texte) {
    enAttente_ = texte;
    if (!calme_) {
        calme_ = new QTimer(this);
        calme_->setSingleShot(true);
        calme_->setInterval(300);
        connect(calme_, &QTimer::timeout, this, [this] { dit(enAttente_); });
    }
    calme_->start();
}

void Annonce::acheve() {
    if (!calme_ || !calme_->isActive()) return;
    calme_->stop();
    dit(enAttente_);
}

void Annonce::dit(const QString& texte) {
    setAccessibleName(texte);
    // Orca speaks a notification when it turns to showing, from the name it then has.
    show();
    hide();
}

void MarqueSaisie(QLineEdit* saisie) {
    InstalleFabrique();
    static Transitions* const transitions = [] {
        suivant = QAccessible::installUpdateHandler(&FiltreMisesAJour);
        return new Transitions(qApp);
    }();
    saisie->setProperty(ProprieteSaisie, true);
    saisie->installEventFilter(transitions);
}

} // namespace q7
