// Every text of the window shown whole, with the fonts installed here, in the language the
// test runs in (ctest runs it under C and under en_US.UTF-8, and both at 200 %): each
// label and button fits its text; each edit box and display its value, typed or written,
// condensed no further than 70 % of its face's width, or else shows the value's start with
// the cut mark and the whole value in its tooltip; the candidate list fits its widest line.
#include "Fenetre.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <cfloat>
#include <cmath>
#include <map>

#include "files/FichierProjet.h"
#include "model/Conversions.h"
#include "model/Nombres.h"
#include "timing/Mecanique.h"
#include "timing/RechercheTimer.h"
#include "ui/Application.h"
#include "ui/Disposition.h"
#include "ui/Reperes.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace {

// The widest text each display's handlers can write.
std::map<QString, QString> ValeursLesPlusLarges() {
    auto t = [](const std::string& s) { return QString::fromStdString(s); };
    std::map<QString, QString> v;
    // 8 x 127 / 1: a half-step row of one interrupt against a whole-step V1 of 127.
    const QString facteur = t(q7::TexteFacteur(0x7F, 1, true, false));
    // 255 interrupts of the longest period a text can give.
    const QString ms = t(q7::TexteMsFoc(255, 0xFFFFFFFFu));
    for (int n = 1; n <= 7; ++n) {
        v[QStringLiteral("EditXAD%1").arg(n)] = facteur;
        v[QStringLiteral("EditXDe%1").arg(n)] = facteur;
        v[QStringLiteral("EditMsFoc%1").arg(n)] = ms;
    }
    // The last microstep period whose milliseconds a float still holds.
    v[QStringLiteral("EditPerPas")] = t(q7::TextePerPas(std::nextafter(FLT_MAX / 1000, 0.0f)));
    v[QStringLiteral("EditErreur")] = t(q7::TexteErreur(0.0005f));
    v[QStringLiteral("EditVmax")] = t(q7::TexteVmax(127));
    v[QStringLiteral("EditPeriodeMax")] = t(q7::TextePeriodeMax(0xFFFFFFFFu));
    return v;
}

// The room a line edit gives its text: its contents rectangle less Qt's margin of 2.
qreal PlaceEdit(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect zone = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins marges = e->textMargins();
    return zone.width() - marges.left() - marges.right() - 2 * 2;
}

qreal PlaceBouton(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
}

// How far the text's ink reaches from where it starts: its glyphs' outlines.
qreal Largeur(const QFont& police, const QString& texte) {
    QPainterPath contour;
    contour.addText(0, 0, police, texte);
    return contour.boundingRect().right();
}

// An edit box's or a display's value: whole, no narrower than the floor, or visibly cut with
// its start in view and the whole value in its tooltip. Never a tail that reads as another
// number.
void VerifieValeur(const QLineEdit* e) {
    const QString quoi = e->objectName() + QStringLiteral(" \"") + e->text() + '"';
    const int serre = e->font().stretch();
    EXPECT_TRUE(serre == 0 || serre >= 70) << quoi.toStdString() << " at " << serre << " %";
    if (Largeur(e->font(), e->text()) <= PlaceEdit(e)) {
        EXPECT_FALSE(q7::EstCoupe(e)) << quoi.toStdString();
        return;
    }
    EXPECT_TRUE(q7::EstCoupe(e)) << quoi.toStdString() << ": too wide, and no cut mark";
    EXPECT_EQ(e->cursorPosition(), 0) << quoi.toStdString() << ": its start is not in view";
    EXPECT_TRUE(e->toolTip().contains(e->text())) << quoi.toStdString();
}

} // namespace

TEST_F(FenetreActive, EveryTextIsShownWhole) {
    const auto valeurs = ValeursLesPlusLarges();
    int controles = 0;
    for (const q7::Controle& c : q7::Disposition()) {
        QWidget* w = Controle(c);
        ASSERT_NE(w, nullptr) << c.nom;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            ++controles;
            EXPECT_LE(Largeur(l->font(), q7::TexteDessine(l->text())), l->contentsRect().width())
                << c.nom << " \"" << l->text().toStdString() << "\"";
            EXPECT_TRUE(l->font().stretch() == 0 || l->font().stretch() >= 70)
                << c.nom << " \"" << l->text().toStdString() << "\" at " << l->font().stretch()
                << " %";
            EXPECT_LE(QFontMetricsF(l->font()).height(), l->contentsRect().height() + 2) << c.nom;
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            ++controles;
            EXPECT_LE(Largeur(b->font(), q7::TexteDessine(b->text())), PlaceBouton(b))
                << c.nom << " \"" << b->text().toStdString() << "\"";
            EXPECT_TRUE(b->font().stretch() == 0 || b->font().stretch() >= 70) << c.nom;
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            ++controles;
            // Hidden rows are fitted when they show: shown here, to be checked too.
            if (e->isHidden()) e->show();
            // A display with its widest value, an edit box with what the activation wrote.
            const auto plusLarge = valeurs.find(e->objectName());
            if (plusLarge != valeurs.end()) {
                ASSERT_EQ(c.genre, q7::Genre::Affichage) << c.nom;
                // As the handlers write a display: its start in view.
                e->setText(plusLarge->second);
                e->setCursorPosition(0);
            } else {
                ASSERT_NE(c.genre, q7::Genre::Affichage) << c.nom << ": no widest value";
            }
            VerifieValeur(e);
        }
    }
    EXPECT_GT(controles, 100);
}

// The widest line the search can make: a period of eleven characters, the largest error
// kept, the largest count, 127 interrupts.
TEST_F(FenetreActive, CandidateLinesFitTheList) {
    const std::string large =
        q7::Imprime("% 8d %4.2e % 6d X% 4d % 3dX", INT32_MIN, 0.0005, 32000, 127, 8 * 127);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QListWidget* liste = Liste();
    QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
    ASSERT_GT(liste->count(), 0);
    liste->addItem(QString::fromStdString(large));
    const QFont police = liste->font();
    const int marge = liste->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, liste) + 1;
    for (int i = 0; i < liste->count(); ++i)
        ASSERT_LE(Largeur(police, liste->item(i)->text()), liste->viewport()->width() - 2 * marge)
            << liste->item(i)->text().toStdString();
}


// The list's hint is its one line, whole inside the window wherever the pointer stands on
// the list (Qt puts a tip 2 pixels right of the pointer); the columns are explained in the
// list's description and its What's This.
TEST_F(FenetreActive, ListHintIsOneLineWithinTheWindow) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QListWidget* liste = Liste();
    QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
    ASSERT_TRUE(liste->isVisible());
    const QString bulle = liste->toolTip();
    EXPECT_FALSE(bulle.contains(QLatin1Char('\n'))) << bulle.toStdString();
    EXPECT_TRUE(liste->accessibleDescription().contains(bulle));
    const QPoint pointeur = liste->mapToGlobal(QPoint(liste->width() - 1, liste->height() / 2));
    QToolTip::showText(pointeur, bulle, liste);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    const int bord = form->mapToGlobal(QPoint(form->width(), 0)).x();
    EXPECT_LE(pointeur.x() + 2 + tip->width(), bord)
        << bulle.toStdString() << ": " << tip->width() << " pixels wide";
    QToolTip::hideText();
}

// A label or a button whose French text fits in the window's face keeps that face in every
// language: a translation that falls back to the narrow face reads a size smaller than its
// neighbours. (Some French texts fill their place in the narrow face already, at the sizes
// the window has always had.)
TEST_F(FenetreActive, TranslationsKeepTheWindowsFace) {
    const QString etroite = q7::PoliceEtroite(q7::PoliceFenetre()).family();
    QStringList etroites;
    for (const q7::Controle& c : q7::Disposition()) {
        QWidget* w = Controle(c);
        ASSERT_NE(w, nullptr) << c.nom;
        QString texte;
        qreal place = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            texte = q7::TexteDessine(l->text());
            place = l->contentsRect().width();
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            texte = q7::TexteDessine(b->text());
            place = PlaceBouton(b);
        } else {
            continue;
        }
        if (w->font().family() != etroite) continue;
        QFont fenetre = w->font();
        fenetre.setFamily(q7::PoliceFenetre().family());
        fenetre.setStretch(0);
        const QString source = q7::TexteDessine(QString::fromUtf8(c.texte));
        if (Largeur(fenetre, source) <= place)
            etroites << QStringLiteral("%1 « %2 » in %3 px, where « %4 » fits")
                            .arg(w->objectName(), texte)
                            .arg(place)
                            .arg(source);
    }
    EXPECT_TRUE(etroites.isEmpty()) << etroites.join(QLatin1Char('\n')).toStdString();
}


// The values the window writes itself, after Open: the extremes of every field, and the
// worm period and microsteps of a 58-tooth wheel with a fine drive.
TEST_F(FenetreActive, ValuesWrittenAfterOpenAreWholeOrVisiblyCut) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    auto ouvre = [&](const q7::BlocParametres& b, const q7::ReglagesMecaniques& r) {
        const auto octets = q7::EncodeProjet(b, r);
        const QString chemin = dossier.filePath(QStringLiteral("p.tm2"));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(octets.data()), octets.size());
        f.close();
        form->OuvreProjet(chemin);
        erreurs.clear();
        avertissements.clear();
        for (const QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->window() == form.get() && !e->isHidden()) VerifieValeur(e);
    };
    q7::BlocParametres b = q7::BlocParametres::ParDefaut();
    ouvre(b, {14745600, 27648000, 1485.587769f});
    EXPECT_EQ(Texte("EditDureeTour"), "1485.587769");
    EXPECT_FALSE(q7::EstCoupe(Edit("EditDureeTour")));
    EXPECT_FALSE(q7::EstCoupe(Edit("EditPasParTour")));

    // Every field at its widest text: "%ld" of the 32-bit values, the largest float.
    b.SetPeriodeTimer(0x80000000u);
    b.SetJeuAD(65535);
    b.SetJeuDe(65535);
    b.SetPasParTranche(65535);
    b.SetTranchesPec(255);
    for (int n = 1; n <= 7; ++n) {
        b.SetVitessesAD(n, 0xFF);
        b.SetVitessesFoc(n, 255);
        if (n != 3) b.SetVitessesDe(n, 0xFF);
    }
    b.SetVitessesDe(3, 255);
    b.SetMaintienFoc(255);
    for (int n = 0; n <= 8; ++n)
        b.SetPwm(n, 255);
    ouvre(b, {0x80000000u, 0x80000000u, 3.4e38f});
    EXPECT_TRUE(q7::EstCoupe(Edit("EditDureeTour")));
    EXPECT_EQ(Edit("EditDureeTour")->cursorPosition(), 0);
}

// A factor's box holds every factor under a thousand whole, its sign's pad included: from the
// half-step box of row 7 (" 264.00"), then every count of a whole- or half-step row against a
// V1 of 1, in both axes' boxes.
TEST_F(FenetreActive, FactorsUnderAThousandAreShownWhole) {
    Clique("CheckBoxAD7");
    ASSERT_EQ(Texte("EditXAD7"), " 264.00");
    EXPECT_FALSE(q7::EstCoupe(Edit("EditXAD7")));
    VerifieValeur(Edit("EditXAD7"));
    for (const char* nom : {"EditXAD7", "EditXDe7"}) {
        QLineEdit* e = Edit(nom);
        for (bool demiPas : {false, true})
            for (int c = 1; c <= 127; ++c) {
                const std::string facteur = q7::TexteFacteur(c, 1, demiPas, false);
                if (q7::LitReel(facteur).value_or(1000) >= 1000) continue;
                e->setText(QString::fromStdString(facteur));
                e->setCursorPosition(0);
                EXPECT_FALSE(q7::EstCoupe(e)) << nom << " \"" << facteur << '"';
                VerifieValeur(e);
            }
    }
}

namespace {

QString FichierAjustements() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/legendes");
}

// Each line's fields through `change`, the first one saying what the line holds.
void Reecrit(const std::function<void(QStringList&)>& change) {
    QFile fichier(FichierAjustements());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    QStringList lignes = QString::fromUtf8(fichier.readAll()).split(QLatin1Char('\n'));
    fichier.close();
    for (QString& ligne : lignes) {
        QStringList champs = ligne.split(QChar(0x1F));
        change(champs);
        ligne = champs.join(QChar(0x1F));
    }
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(lignes.join(QLatin1Char('\n')).toUtf8());
}

} // namespace

// A start keeps its fits for the next one. Read back, they give the same window, pixel for
// pixel; they are the ones used; and answers whose faces measure otherwise now are fitted
// again.
TEST_F(Fenetre, KeptFitsGiveTheSameWindow) {
    auto demarre = [this] {
        q7::RelitAjustementsConnus();
        form = std::make_unique<TForm1>(Plateforme());
        Active();
        return form->grab().toImage();
    };
    QFile::remove(FichierAjustements());
    const QImage calculee = demarre();
    ASSERT_TRUE(QFile::exists(FichierAjustements()));
    EXPECT_EQ(demarre(), calculee);

    // Every answer in the window's face says "its narrow sister", which it measured too: the
    // window takes them.
    const QString normale = q7::PoliceFenetre().key();
    Reecrit([&normale](QStringList& champs) {
        if (champs.size() == 6 && champs[0] == QLatin1String("R") && champs[3] == normale)
            champs[1] = QStringLiteral("100");
    });
    const QImage faussee = demarre();
    EXPECT_NE(faussee, calculee);
    // "Durée d'un tour (s):" fits in the window's face.
    auto* legende = form->findChild<QLabel*>(QStringLiteral("Label57"));
    ASSERT_NE(legende, nullptr);
    EXPECT_EQ(legende->font(), q7::PoliceEtroite(q7::PoliceFenetre()))
        << legende->font().toString().toStdString();

    // The same answers, but the faces measured otherwise when they were kept.
    Reecrit([](QStringList& champs) {
        if (champs.size() > 2 && champs[0] == QLatin1String("E")) champs[2] += QStringLiteral("0");
    });
    EXPECT_EQ(demarre(), calculee);
}
