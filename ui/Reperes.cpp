// The two marks, each a small child widget that lets the mouse through.
#include "ui/Reperes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace q7 {

namespace {

const char* const NomVerdict = "MarqueVerdict";
const char* const NomCoupe = "MarqueCoupe";
// The box's own tooltip and description, kept while a mark's reason is added to them.
const char* const BulleOrigine = "q7BulleOrigine";
const char* const DescriptionOrigine = "q7DescriptionOrigine";
const char* const Raison = "q7Raison";
const char* const Entier = "q7Entier";

// Keeps its place at its corner of the box whatever the box's size.
class Repere : public QWidget {
  public:
    Repere(QLineEdit* edit, const char* nom, bool coupe) : QWidget(edit), coupe_(coupe) {
        setObjectName(QString::fromLatin1(nom));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        edit->installEventFilter(this);
        place();
        hide();
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) place();
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor couleur{
            QRgb(CouleurMarqueSur(parentWidget()->palette().color(QPalette::Base).rgb()))};
        if (coupe_) {
            // Three dots on the box's own background, over the text they cut.
            p.fillRect(rect(), parentWidget()->palette().color(QPalette::Base));
            p.setPen(Qt::NoPen);
            p.setBrush(parentWidget()->palette().color(QPalette::Text));
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QRectF(1.5 + 2.5 * i, height() - 7, 1.8, 1.8));
            return;
        }
        QPainterPath triangle;
        triangle.moveTo(0, 0);
        triangle.lineTo(width(), 0);
        triangle.lineTo(width(), height());
        triangle.closeSubpath();
        p.fillPath(triangle, couleur);
    }

  private:
    void place() {
        const QWidget* edit = parentWidget();
        // Over the text's last pixels, up to the frame's inner edge.
        if (coupe_)
            setGeometry(edit->width() - 11, 2, 10, edit->height() - 4);
        else
            setGeometry(edit->width() - 9, 0, 9, 9);
    }
    bool coupe_;
};

Repere* Trouve(const QLineEdit* edit, const char* nom) {
    return edit->findChild<Repere*>(QString::fromLatin1(nom), Qt::FindDirectChildrenOnly);
}

Repere* Obtient(QLineEdit* edit, const char* nom, bool coupe) {
    if (Repere* r = Trouve(edit, nom)) return r;
    return new Repere(edit, nom, coupe);
}

// The box's tooltip and description from its own texts, its whole value when it shows only
// the start, and the mark's reason.
void Compose(QLineEdit* edit) {
    if (!edit->property(BulleOrigine).isValid()) {
        edit->setProperty(BulleOrigine, edit->toolTip());
        edit->setProperty(DescriptionOrigine, edit->accessibleDescription());
    }
    auto joint = [](QStringList parties) {
        parties.removeAll(QString());
        return parties.join(QLatin1Char('\n'));
    };
    const QString raison = edit->property(Raison).toString();
    edit->setToolTip(joint(
        {edit->property(BulleOrigine).toString(), edit->property(Entier).toString(), raison}));
    edit->setAccessibleDescription(joint({edit->property(DescriptionOrigine).toString(), raison}));
}

// WCAG 2.1's relative luminance, and the contrast of two colours.
double Luminance(unsigned rgb) {
    auto lineaire = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(rgb >> 16 & 0xFF) + 0.7152 * lineaire(rgb >> 8 & 0xFF) +
           0.0722 * lineaire(rgb & 0xFF);
}

double Contraste(unsigned a, unsigned b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

unsigned CouleurMarqueSur(unsigned fond) {
    fond &= 0xFFFFFF;
    return Contraste(CouleurMarque, fond) >= 3 ? CouleurMarque : CouleurMarqueSombre;
}

bool MarqueVerdict(QLineEdit* edit, const QString& raison) {
    if (raison == RaisonMarque(edit)) return false;
    edit->setProperty(Raison, raison);
    Compose(edit);
    Repere* r = raison.isEmpty() ? Trouve(edit, NomVerdict) : Obtient(edit, NomVerdict, false);
    if (r) {
        r->setVisible(!raison.isEmpty());
        r->raise();
    }
    return true;
}

QString RaisonMarque(const QLineEdit* edit) { return edit->property(Raison).toString(); }

void MarqueCoupe(QLineEdit* edit, bool coupe) {
    const QString entier = coupe ? edit->text() : QString();
    if (entier != edit->property(Entier).toString()) {
        edit->setProperty(Entier, entier);
        Compose(edit);
    }
    Repere* r = coupe ? Obtient(edit, NomCoupe, true) : Trouve(edit, NomCoupe);
    if (r) r->setVisible(coupe);
    if (Repere* v = Trouve(edit, NomVerdict)) v->raise();
}

void DecritValeur(QLineEdit* edit, const QString& texte) {
    if (edit->property(BulleOrigine).toString() == texte &&
        edit->property(DescriptionOrigine).toString() == texte)
        return;
    edit->setProperty(BulleOrigine, texte);
    edit->setProperty(DescriptionOrigine, texte);
    Compose(edit);
}

bool EstCoupe(const QLineEdit* edit) {
    const Repere* r = Trouve(edit, NomCoupe);
    return r && !r->isHidden();
}

} // namespace q7
