// Displays as read-only text for assistive technologies. Qt's own interface for an edit box
// always offers editing, even when the box is read-only and disabled.
#include "ui/Accessibilite.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

namespace q7 {

namespace {

constexpr const char* ProprieteAffichage = "q7Affichage";

class AffichageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AffichageAccessible(QLineEdit* affichage)
        : QAccessibleWidget(affichage, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.focusable = false; // disabled: never takes the focus
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(t);
    }

    // Text interface: the whole value, no caret, no selection.
    QString text(int debut, int fin) const override {
        return edit()->text().mid(debut, fin - debut);
    }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* debut, int* fin) const override { *debut = *fin = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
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
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int position, int* debut, int* fin) const override {
        *debut = *fin = position;
        return {};
    }

  private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* Fabrique(const QString&, QObject* objet) {
    auto* edit = qobject_cast<QLineEdit*>(objet);
    if (edit && edit->property(ProprieteAffichage).toBool()) return new AffichageAccessible(edit);
    return nullptr;
}

} // namespace

void MarqueAffichage(QLineEdit* affichage) {
    static const bool installee = (QAccessible::installFactory(&Fabrique), true);
    (void)installee;
    affichage->setProperty(ProprieteAffichage, true);
}

} // namespace q7
