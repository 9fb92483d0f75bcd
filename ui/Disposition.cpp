// Builds the window's controls from the layout table.
#include "ui/Disposition.h"
#include "ui/Reperes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QtMath>

#include <algorithm>
#include <memory>

#include <optional>
#include <utility>
#include <vector>

#include "ui/Accessibilite.h"
#include "ui/Application.h"

namespace q7 {

namespace {

// A text of the layout table in the user's language.
QString Traduit(const char* texte) { return QCoreApplication::translate("Disposition", texte); }

const QColor Gris(128, 128, 128);
const QColor Jaune(255, 255, 0);
const QColor Vert(0, 255, 0);
const QColor Noir(0, 0, 0);

// Lines of the candidate list are 13 pixels high whatever the font gives.
//
// The search's lines are printable ASCII in a fixed-pitch face: shaping them changes nothing,
// each glyph comes from the character map and goes where the previous one's advance ends.
// Such a line is measured and drawn from those glyphs, with the style's panel under it, where
// the style would lay it out three times (size, elision, drawing). Any other line, and the
// focused one, take the style's own path. Same pixels either way.
class LigneDeListe : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (const auto ligne = Glyphes(opt))
            return {qCeil(ligne->largeur) + 2 * Marge(opt.widget), 13};
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* w = opt.widget;
        const QRect zone = opt.rect.adjusted(Marge(w), 0, -Marge(w), 0);
        const auto ligne = (opt.state & QStyle::State_HasFocus) ? std::nullopt : Glyphes(opt);
        if (!ligne || ligne->largeur > zone.width()) { // the style elides what does not fit
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        p->setClipRect(opt.rect);
        w->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        QPalette::ColorGroup groupe =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (groupe == QPalette::Normal && !(opt.state & QStyle::State_Active))
            groupe = QPalette::Inactive;
        p->setPen(opt.palette.color(groupe, (opt.state & QStyle::State_Selected)
                                                ? QPalette::HighlightedText
                                                : QPalette::Text));
        const QFontMetricsF fm(opt.font);
        const int hauteur = static_cast<int>(fm.ascent() + fm.descent());
        const int haut = zone.top() + (zone.height() - hauteur) / 2;
        p->drawGlyphRun(QPointF(zone.left(), haut + fm.ascent()), ligne->glyphes);
        p->restore();
    }

  private:
    struct Ligne {
        QGlyphRun glyphes;
        qreal largeur;
    };

    static int Marge(const QWidget* w) {
        return w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    }

    std::optional<Ligne> Glyphes(const QStyleOptionViewItem& opt) const {
        if (opt.features != QStyleOptionViewItem::HasDisplay || opt.direction != Qt::LeftToRight ||
            (opt.displayAlignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
            return std::nullopt;
        for (QChar c : opt.text)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return std::nullopt;
        if (!(opt.font == police_)) {
            police_ = opt.font;
            brute_ = QRawFont::fromFont(opt.font);
            fixe_ = brute_.isValid() && QFontInfo(opt.font).fixedPitch();
        }
        if (!fixe_) return std::nullopt;
        const QList<quint32> indices = brute_.glyphIndexesForString(opt.text);
        if (indices.size() != opt.text.size() || indices.contains(0u)) return std::nullopt;
        const QList<QPointF> avances = brute_.advancesForGlyphIndexes(indices);
        QList<QPointF> positions;
        positions.reserve(avances.size());
        qreal x = 0;
        for (const QPointF& a : avances) {
            positions.append({x, 0});
            x += a.x();
        }
        Ligne ligne{{}, x};
        ligne.glyphes.setRawFont(brute_);
        ligne.glyphes.setGlyphIndexes(indices);
        ligne.glyphes.setPositions(positions);
        return ligne;
    }

    // The face of the last line, resolved once.
    mutable QFont police_;
    mutable QRawFont brute_;
    mutable bool fixe_ = false;
};

// An empty candidate list says why it is empty instead of staying blank.
class ListeCandidats : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void paintEvent(QPaintEvent* e) override {
        QListWidget::paintEvent(e);
        if (count() > 0) return;
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   Traduit(QT_TRANSLATE_NOOP("Disposition",
                                             "Aucune période de timer ne reproduit la période "
                                             "d'un µpas à 0,05 % près avec ces réglages "
                                             "mécaniques.")));
    }
};

// The width a control gives its text: a label all of it, a button its contents, an edit box
// its contents less the 2 pixels Qt keeps on each side.
qreal Place(const QWidget* w) {
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
        const QMargins marges = e->textMargins();
        return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() -
               marges.left() - marges.right() - 4;
    }
    return w->contentsRect().width();
}

// How far a box's text may be condensed: no glyph narrower than 70 % of the narrow face's
// own width. Past that, a value is shown cut rather than unreadable.
constexpr int Plancher = 70;

// The face that shows `texte` whole in `place` pixels: the window's own where it fits, else
// its narrow sister, else that one condensed as far as needed, down to the floor. What must
// fit is the ink, drawn from the left edge: the advance may overhang by a glyph's right side
// bearing. `tient` is false when even the floor is too wide.
struct Face {
    QFont police;
    bool tient;
};
Face CalculePoliceQuiTient(const QFont& base, const QString& texte, qreal place) {
    auto tient = [&](const QFont& f) {
        const QFontMetricsF mesures(f);
        const qreal avance = mesures.horizontalAdvance(texte);
        if (avance <= place || texte.isEmpty()) return true;
        // The last glyph's right bearing tells how far its ink stops short of the advance;
        // only within a pixel of the limit are the outlines, slower to load, drawn to decide.
        const qreal encre = avance - mesures.rightBearing(texte.back());
        if (encre <= place - 1) return true;
        if (encre > place + 1) return false;
        QPainterPath contour;
        contour.addText(0, 0, f, texte);
        return contour.boundingRect().right() <= place;
    };
    if (tient(base)) return {base, true};
    QFont etroite = PoliceEtroite(base);
    if (tient(etroite)) return {etroite, true};
    const qreal largeur = QFontMetricsF(etroite).horizontalAdvance(texte);
    for (int serre = qMin(99, qMax(Plancher, qFloor(100 * place / largeur))); serre >= Plancher;
         --serre) {
        etroite.setStretch(serre);
        if (tient(etroite)) return {etroite, true};
    }
    // A value's leading blanks are its sign's printf pad: they carry no ink, and give up
    // their room before its digits are cut (" 264.00" in a factor's box).
    qsizetype pad = 0;
    while (pad < texte.size() && texte[pad] == u' ')
        ++pad;
    if (pad > 0 && texte.count(u' ') == pad) {
        for (int serre = 100; serre >= Plancher; --serre) {
            etroite.setStretch(serre == 100 ? 0 : serre);
            etroite.setWordSpacing(0);
            etroite.setWordSpacing(-QFontMetricsF(etroite).horizontalAdvance(u' '));
            if (tient(etroite)) return {etroite, true};
        }
        etroite.setWordSpacing(0);
    }
    etroite.setStretch(Plancher);
    return {etroite, false};
}

// The same answer for the same question: the refresh writes the same few values into many
// displays of one size, and each face tried costs its glyphs' outlines.
Face PoliceQuiTient(const QFont& base, const QString& texte, qreal place) {
    static QHash<QString, Face> deja;
    const QString cle = base.key() + QChar(0x1F) + texte + QChar(0x1F) + QString::number(place);
    if (const auto trouve = deja.constFind(cle); trouve != deja.constEnd()) return *trouve;
    const Face f = CalculePoliceQuiTient(base, texte, place);
    if (deja.size() < 4096) deja.insert(cle, f);
    return f;
}

// The start-up's fits, kept from one start to the next: every start would shape the same
// captions and values again in up to three faces, for the same answers. An answer holds
// while the faces it rests on (the box's own and the one it takes) are the same files and
// measure a probe text as they did, in the same Qt at the same scale; else every answer is
// fitted again.
class AjustementsConnus {
  public:
    static AjustementsConnus& Instance() {
        if (!Stock()) Stock().reset(new AjustementsConnus);
        return *Stock();
    }
    static std::unique_ptr<AjustementsConnus>& Stock() {
        static std::unique_ptr<AjustementsConnus> connus;
        return connus;
    }

    Face Police(const QFont& base, const QString& texte, qreal place) {
        // QFont::key() spells every attribute out: once per face.
        if (!(base == derniere_)) {
            derniere_ = base;
            cleDerniere_ = base.key();
        }
        const QString& cleBase = cleDerniere_;
        const QString cle = cleBase + QChar(0x1F) + texte + QChar(0x1F) + QString::number(place);
        if (const auto trouve = reponses_.constFind(cle); trouve != reponses_.constEnd()) {
            const Face f = Reconstruit(base, *trouve);
            const QString sures = cleBase + QChar(0x1F) + QString::number(trouve->serre);
            if (sures_.contains(sures)) return f;
            if (Fiable(base) && Fiable(f.police)) {
                sures_.insert(sures);
                return f;
            }
            Oublie();
        }
        const Face f = PoliceQuiTient(base, texte, place);
        // Only the start-up's answers are kept: those of typed values would only make the
        // file longer to read. One line per answer.
        if (!demarrage_ || texte.contains(QLatin1Char('\n')) || texte.contains(QChar(0x1F)))
            return f;
        reponses_.insert(cle, {Serre(base, f.police), f.tient});
        Empreinte(base);
        Empreinte(f.police);
        nouvelles_ = true;
        return f;
    }

    // Written when something was fitted anew; a file that cannot be written is fitted again
    // at the next start.
    void Enregistre() {
        demarrage_ = false;
        if (!nouvelles_ || chemin_.isEmpty()) return;
        nouvelles_ = false;
        QDir().mkpath(QFileInfo(chemin_).path());
        QSaveFile fichier(chemin_);
        if (!fichier.open(QIODevice::WriteOnly)) return;
        QTextStream flux(&fichier);
        flux.setEncoding(QStringConverter::Utf8);
        flux << Entete() << '\n';
        for (auto e = empreintes_.cbegin(); e != empreintes_.cend(); ++e)
            flux << "E\x1F" << e.key() << '\x1F' << e.value() << '\n';
        for (auto r = reponses_.cbegin(); r != reponses_.cend(); ++r)
            flux << "R\x1F" << r->serre << '\x1F' << int(r->tient) << '\x1F' << r.key() << '\n';
        flux.flush();
        fichier.commit();
    }

  private:
    struct Reponse {
        int serre; // 0: the caption's own face; 100: its narrow sister; below: condensed
        bool tient;
    };

    AjustementsConnus() {
        const QString dossier = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (dossier.isEmpty()) return;
        chemin_ = dossier + QStringLiteral("/legendes");
        QFile fichier(chemin_);
        if (!fichier.open(QIODevice::ReadOnly)) return;
        const QList<QByteArray> lignes = fichier.readAll().split('\n');
        if (lignes.isEmpty() || QString::fromUtf8(lignes.front()) != Entete()) return;
        // Read in place: a start reads every line, and splitting each into strings cost
        // more than the fits it spares.
        const QChar separe(0x1F);
        for (const QByteArray& brute : lignes) {
            const QString ligne = QString::fromUtf8(brute);
            const QStringView vue(ligne);
            const qsizetype a = ligne.indexOf(separe);
            const qsizetype b = a < 0 ? -1 : ligne.indexOf(separe, a + 1);
            if (b < 0) continue;
            if (vue.left(a) == u"E" && !vue.mid(b + 1).contains(separe)) {
                empreintes_.insert(ligne.mid(a + 1, b - a - 1), ligne.mid(b + 1));
            } else if (vue.left(a) == u"R") {
                // The answer's key, as Police writes it: base face, text and place.
                const qsizetype c = ligne.indexOf(separe, b + 1);
                if (c < 0 || vue.mid(c + 1).count(separe) != 2) continue;
                bool lu = false;
                const int serre = vue.mid(a + 1, b - a - 1).toInt(&lu);
                if (!lu || serre < 0 || serre > 100) continue;
                reponses_.insert(ligne.mid(c + 1), {serre, vue.mid(b + 1, c - b - 1) == u"1"});
            }
        }
    }

    static QString Entete() {
        return QStringLiteral("configQ7 legendes 1 Qt %1 x%2")
            .arg(QString::fromLatin1(qVersion()))
            .arg(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    }

    static int Serre(const QFont& base, const QFont& police) {
        if (police == base) return 0;
        return police.stretch() == QFont::AnyStretch ? 100 : police.stretch();
    }

    static Face Reconstruit(const QFont& base, const Reponse& r) {
        if (r.serre == 0) return {base, r.tient};
        QFont etroite = PoliceEtroite(base);
        if (r.serre < 100) etroite.setStretch(r.serre);
        return {etroite, r.tient};
    }

    // The face's file (its header table: version, checksum, dates) and how it measures a
    // probe text here, where hinting and scale decide the advances.
    static QString EmpreinteDe(const QFont& face) {
        // Letters that the captions load anyway.
        static const QString sonde = QStringLiteral("aeinorst");
        const QByteArray tete = QRawFont::fromFont(face).fontTable("head");
        return QString::fromLatin1(tete.toHex()) + QLatin1Char(' ') +
               QString::number(QFontMetricsF(face).horizontalAdvance(sonde), 'g', 17);
    }

    void Empreinte(const QFont& face) {
        const QString cle = face.key();
        if (verifiees_.contains(cle)) return;
        empreintes_.insert(cle, EmpreinteDe(face));
        verifiees_.insert(cle);
    }

    bool Fiable(const QFont& face) {
        const QString cle = face.key();
        if (verifiees_.contains(cle)) return true;
        const auto e = empreintes_.constFind(cle);
        if (e == empreintes_.constEnd() || *e != EmpreinteDe(face)) return false;
        verifiees_.insert(cle);
        return true;
    }

    // Something changed under the answers: none of them is trusted.
    void Oublie() {
        reponses_.clear();
        empreintes_.clear();
        verifiees_.clear();
        sures_.clear();
        nouvelles_ = true;
    }

    QString chemin_;
    QFont derniere_;
    QString cleDerniere_;
    QHash<QString, Reponse> reponses_;
    QHash<QString, QString> empreintes_; // by face key
    QSet<QString> verifiees_;            // faces measured against their print in this run
    QSet<QString> sures_;                // base face and narrowing, both faces checked
    bool nouvelles_ = false;
    bool demarrage_ = true; // until the first refresh has ended
};

// A label's or a button's text, whole: `base` is the face the control takes when its text
// fits. Condensed no further than a value is: a translation that would need more is too long
// for its place, which the fit test says for every catalogue.
void Ajuste(QWidget* w, const QFont& base, const QString& texte) {
    const QFont police = AjustementsConnus::Instance().Police(base, texte, Place(w)).police;
    if (!(police == w->font())) w->setFont(police);
}

int differes = 0; // AjustementsDifferes alive
QList<QPointer<QLineEdit>> enAttente; // boxes to fit when the last one ends

// Keeps an edit box's or a display's value whole as it changes: narrower faces down to the
// floor, then its start with the cut mark, and the start again whenever the focus leaves.
class Ajusteur : public QObject {
  public:
    Ajusteur(QLineEdit* e, const QFont& base) : QObject(e), e_(e), base_(base) {
        setObjectName(QStringLiteral("Ajusteur"));
        ajuste();
        QObject::connect(e, &QLineEdit::textChanged, this, [this] { ajuste(); });
        e->installEventFilter(this);
    }

    void ajuste() {
        // A hidden box is fitted when it shows: the hidden rows would load faces for nothing.
        if (e_->isHidden()) return;
        if (differes > 0) {
            if (!enAttente.contains(e_)) enAttente.push_back(e_);
            return;
        }
        const Face f = AjustementsConnus::Instance().Police(base_, e_->text(), Place(e_));
        if (!(f.police == e_->font())) e_->setFont(f.police);
        MarqueCoupe(e_, !f.tient);
    }

  protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::FocusOut && EstCoupe(e_)) e_->setCursorPosition(0);
        if (ev->type() == QEvent::ShowToParent) ajuste();
        return false;
    }

  private:
    QLineEdit* e_;
    QFont base_;
};

void Colore(QWidget* w, const QColor& fond, const QColor* texte) {
    QPalette p = w->palette();
    for (auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(groupe, QPalette::Base, fond);
        if (texte) p.setColor(groupe, QPalette::Text, *texte);
    }
    w->setPalette(p);
}

QWidget* Cree(const Controle& c, QWidget* parent, bool contraste) {
    const QString texte = Traduit(c.texte);
    switch (c.genre) {
    case Genre::Edit:
    case Genre::Affichage: {
        auto* e = new QLineEdit(parent);
        // Marked before anything makes Qt describe it to assistive technologies.
        if (c.genre == Genre::Affichage)
            MarqueAffichage(e);
        else
            MarqueSaisie(e);
        e->setText(texte);
        // Yellow on grey is 3.7:1 at best, 3 where the glyphs' edges blend: black instead
        // for whoever asks for high contrast (19.6:1).
        const QColor& fond = contraste ? Noir : Gris;
        if (c.genre == Genre::Affichage) {
            e->setEnabled(false);
            Colore(e, fond, &Jaune);
        } else if (c.aspect & GrisJaune) {
            Colore(e, fond, &Jaune);
        } else if (c.aspect & Lime) {
            Colore(e, Vert, nullptr);
        }
        return e;
    }
    case Genre::Case: {
        auto* b = new QCheckBox(parent);
        b->setChecked(c.aspect & Coche);
        return b;
    }
    case Genre::Etiquette: {
        auto* l = new QLabel(parent);
        // Inside a group, the captions at its left edge head its rows ("Suivi ( 1X)", "PWM3"),
        // those along the speed grid's top its columns ("AD", "It<128"). Marked before its
        // text makes Qt describe it.
        if (c.parent && c.x <= 16)
            MarqueEnTete(l, true);
        else if (c.parent && qstrcmp(c.parent, "GroupBox1") == 0 && c.y <= 32)
            MarqueEnTete(l, false);
        l->setText(texte);
        return l;
    }
    case Genre::Groupe: {
        auto* g = new QGroupBox(parent);
        g->setAutoFillBackground(true); // hides what lies under it, as a frame does
        return g;
    }
    case Genre::Bouton:
        return new QPushButton(texte, parent);
    case Genre::Liste: {
        auto* l = new ListeCandidats(parent);
        QFont fixe(QStringLiteral("Courier"));
        fixe.setStyleHint(QFont::TypeWriter);
        fixe.setPixelSize(11);
        l->setFont(fixe);
        l->setItemDelegate(new LigneDeListe(l));
        // Opaque over the controls it covers, so that repainting it leaves them alone.
        l->setAutoFillBackground(true);
        l->setUniformItemSizes(true);
        return l;
    }
    case Genre::Image:
        return new QLabel(parent);
    }
    return nullptr;
}

// Qt's Tab chain from the layout's tab numbers: the window's controls in their order,
// each group box's own controls in theirs at the group's place.
void ChaineTab(const QHash<QString, QWidget*>& widgets, const char* parent,
               std::vector<QWidget*>& ordre) {
    std::vector<const Controle*> enfants;
    for (const auto& c : Disposition()) {
        const bool memeParent =
            parent == nullptr ? c.parent == nullptr : c.parent && qstrcmp(c.parent, parent) == 0;
        if (memeParent && c.tab >= 0) enfants.push_back(&c);
    }
    std::stable_sort(enfants.begin(), enfants.end(),
                     [](const Controle* a, const Controle* b) { return a->tab < b->tab; });
    for (const Controle* c : enfants) {
        if (c->genre == Genre::Groupe)
            ChaineTab(widgets, c->nom, ordre);
        else
            ordre.push_back(widgets.value(QString::fromLatin1(c->nom)));
    }
}

} // namespace

QString TexteDessine(const QString& texte) {
    QString dessine;
    dessine.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == QLatin1Char('&') && ++i == texte.size()) break;
        dessine += texte[i];
    }
    return dessine;
}

AjustementsDifferes::AjustementsDifferes() { ++differes; }

AjustementsDifferes::~AjustementsDifferes() {
    if (--differes > 0) return;
    for (const QPointer<QLineEdit>& e : std::exchange(enAttente, {}))
        if (e)
            if (auto* a = dynamic_cast<Ajusteur*>(
                    e->findChild<QObject*>(QStringLiteral("Ajusteur"), Qt::FindDirectChildrenOnly)))
                a->ajuste();
    // The first refresh ends the start-up: what it fitted is kept for the next one.
    AjustementsConnus::Instance().Enregistre();
}

void RelitAjustementsConnus() { AjustementsConnus::Stock().reset(); }

void Reajuste(QLineEdit* edit) {
    // Written by the program: the start of the value, never a tail that reads as another
    // number.
    if (!edit->hasFocus()) edit->setCursorPosition(0);
    if (auto* a = dynamic_cast<Ajusteur*>(
            edit->findChild<QObject*>(QStringLiteral("Ajusteur"), Qt::FindDirectChildrenOnly)))
        a->ajuste();
}

namespace {

// One control of the table, with its looks, its fit, its hint and its names for assistive
// technologies.
QWidget* Construit(const Controle& c, QWidget* parent, bool contraste) {
    QWidget* w = Cree(c, parent, contraste);
    w->setObjectName(QString::fromLatin1(c.nom));
    w->setGeometry(c.x, c.y, c.l, c.h);
    if (c.aspect & (Gras | Titre)) {
        QFont f = w->font();
        f.setBold(true);
        if (c.aspect & Titre) f.setPixelSize(24);
        w->setFont(f);
    }
    if (auto* l = qobject_cast<QLabel*>(w)) Ajuste(l, l->font(), TexteDessine(l->text()));
    if (auto* b = qobject_cast<QPushButton*>(w)) Ajuste(b, b->font(), TexteDessine(b->text()));
    if (c.aspect & Cache) w->setHidden(true);
    if (c.genre == Genre::Affichage || c.genre == Genre::Edit) {
        // Every value a box shows, typed or written, whole or visibly cut. The displays
        // take the narrow face always, so that they look alike whatever they hold.
        auto* e = static_cast<QLineEdit*>(w);
        new Ajusteur(e, e->font());
    }
    if (c.bulle) {
        w->setToolTip(Traduit(c.bulle));
        // Not every control's accessible description falls back on its hint (the list's).
        w->setAccessibleDescription(w->toolTip());
    }
    return w;
}

void Nomme(QWidget* w, const NomAccessible& n) { w->setAccessibleName(Traduit(n.accessible)); }

void DecritClavier(QWidget* w, const NomAccessible& t) {
    w->setAccessibleDescription(QCoreApplication::translate("Disposition", "%1 ; %2")
                                    .arg(w->toolTip(), Traduit(t.accessible)));
}

void Empile(QWidget* w, const Controle& c) {
    if (c.aspect & Dessus) w->raise();
    if (c.aspect & Dessous) w->lower();
}

} // namespace

QHash<QString, QWidget*> ConstruitDisposition(QWidget* zone) {
    QHash<QString, QWidget*> widgets;
    const bool contraste = ContrasteEleve();
    for (const auto& c : Disposition()) {
        if (c.aspect & Differe) continue;
        QWidget* parent = c.parent ? widgets.value(QString::fromLatin1(c.parent)) : zone;
        QWidget* w = Construit(c, parent, contraste);
        widgets.insert(w->objectName(), w);
    }
    for (const auto& n : NomsAccessibles())
        if (QWidget* w = widgets.value(QString::fromLatin1(n.nom))) Nomme(w, n);
    for (const auto& t : DescriptionsClavier())
        if (QWidget* w = widgets.value(QString::fromLatin1(t.nom))) DecritClavier(w, t);
    for (const auto& c : Disposition())
        if (QWidget* w = widgets.value(QString::fromLatin1(c.nom))) Empile(w, c);
    std::vector<QWidget*> ordre;
    ChaineTab(widgets, nullptr, ordre);
    std::erase(ordre, nullptr);
    for (std::size_t i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre[i - 1], ordre[i]);
    for (const auto& r : Raccourcis())
        if (auto* l = qobject_cast<QLabel*>(widgets.value(QString::fromLatin1(r.etiquette))))
            l->setBuddy(widgets.value(QString::fromLatin1(r.cible)));
    return widgets;
}

QWidget* ConstruitDiffere(QHash<QString, QWidget*>& widgets, QWidget* zone, const char* nom) {
    const auto table = Disposition();
    const auto c = std::find_if(table.begin(), table.end(),
                                [nom](const Controle& d) { return qstrcmp(d.nom, nom) == 0; });
    if (c == table.end()) return nullptr;
    QWidget* parent = c->parent ? widgets.value(QString::fromLatin1(c->parent)) : zone;
    QWidget* w = Construit(*c, parent, ContrasteEleve());
    widgets.insert(w->objectName(), w);
    for (const auto& n : NomsAccessibles())
        if (qstrcmp(n.nom, nom) == 0) Nomme(w, n);
    for (const auto& t : DescriptionsClavier())
        if (qstrcmp(t.nom, nom) == 0) DecritClavier(w, t);
    Empile(w, *c);
    // Right after the control before it in the Tab order, as if it had always been there.
    std::vector<QWidget*> ordre;
    ChaineTab(widgets, nullptr, ordre);
    std::erase(ordre, nullptr);
    const auto place = std::find(ordre.begin(), ordre.end(), w);
    if (place != ordre.begin() && place != ordre.end())
        QWidget::setTabOrder(*(place - 1), w);
    else if (place != ordre.end() && place + 1 != ordre.end())
        QWidget::setTabOrder(w, *(place + 1));
    for (const auto& r : Raccourcis()) {
        if (qstrcmp(r.cible, nom) == 0)
            if (auto* l = qobject_cast<QLabel*>(widgets.value(QString::fromLatin1(r.etiquette))))
                l->setBuddy(w);
        if (qstrcmp(r.etiquette, nom) == 0)
            if (auto* l = qobject_cast<QLabel*>(w))
                l->setBuddy(widgets.value(QString::fromLatin1(r.cible)));
    }
    return w;
}

} // namespace q7
