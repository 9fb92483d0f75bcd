// Contrast measured on the window's pixels, as a person sees them: the background a zone
// shows most, against the pixel of the text or mark that stands out most from it (WCAG 2.1
// relative luminance). Every figure the README gives is one of these measures, read from the
// README itself; the displays follow the desktop's high-contrast setting.
#include "Fenetre.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>

#include "ui/Application.h"
#include "ui/DialogueMecanique.h"
#include "ui/Reperes.h"

namespace {

double Luminance(QRgb c) {
    auto lineaire = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(qRed(c)) + 0.7152 * lineaire(qGreen(c)) + 0.0722 * lineaire(qBlue(c));
}

double Contraste(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Mesure {
    QRgb fond = 0, encre = 0;
    double rapport = 0;
};

// How the ink is found in its zone: the pixel that stands out most (a text, whose glyphs'
// edges blend), or the colour the zone shows most besides the background (a solid mark,
// which text under it must not stand for).
enum class Encre { Extreme, Aplat };

// `fond` and `encre` in the widget's own coordinates: the picture may have more pixels
// than the widget (QT_SCALE_FACTOR).
Mesure Mesure_(QWidget* w, const QRect& fond, const QRect& encre, Encre genre = Encre::Extreme) {
    const QPixmap capture = w->grab();
    const QImage image = capture.toImage().convertToFormat(QImage::Format_RGB32);
    const qreal r = capture.devicePixelRatio();
    auto pixels = [&](const QRect& zone, const std::function<void(QRgb)>& f) {
        const QRect z = QRect((zone.topLeft() * r), zone.size() * r).intersected(image.rect());
        for (int y = z.top(); y <= z.bottom(); ++y)
            for (int x = z.left(); x <= z.right(); ++x)
                f(image.pixel(x, y));
    };
    QHash<QRgb, int> combien;
    pixels(fond, [&](QRgb p) { ++combien[p]; });
    Mesure m;
    int plus = 0;
    for (auto i = combien.cbegin(); i != combien.cend(); ++i)
        if (i.value() > plus) {
            plus = i.value();
            m.fond = i.key();
        }
    if (genre == Encre::Aplat) {
        QHash<QRgb, int> autres;
        pixels(encre, [&](QRgb p) { autres[p] += p != m.fond; });
        plus = 0;
        for (auto i = autres.cbegin(); i != autres.cend(); ++i)
            if (i.value() > plus) {
                plus = i.value();
                m.encre = i.key();
            }
        m.rapport = plus > 0 ? Contraste(m.encre, m.fond) : 0;
        return m;
    }
    pixels(encre, [&](QRgb p) {
        if (const double c = Contraste(p, m.fond); c > m.rapport) {
            m.rapport = c;
            m.encre = p;
        }
    });
    return m;
}

std::string Couleur(QRgb c) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString();
}

// Every "N.N:1" of the README.
QStringList FiguresDuReadme() {
    QFile f(QStringLiteral(CONFIGQ7_README));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(f.readAll());
    QStringList figures;
    auto i = QRegularExpression(QStringLiteral("\\b(\\d+\\.\\d):1\\b")).globalMatch(texte);
    while (i.hasNext())
        figures << i.next().captured(1);
    return figures;
}

// The inside of a line edit, its frame left out.
QRect Interieur(const QLineEdit* e) { return e->rect().adjusted(3, 3, -3, -3); }

} // namespace

class Contrastes : public FenetreImmobile {
  protected:
    Mesure LigneChoisie() {
        QTest::mouseClick(Edit("EditPeriodeTimer"), Qt::LeftButton);
        QListWidget* liste = Liste();
        EXPECT_GT(liste->count(), 1);
        liste->setCurrentRow(1);
        Edit("EditPeriodeTimer")->setFocus(); // no focus frame over the line
        const QRect ligne = liste->visualItemRect(liste->item(1)).adjusted(2, 1, -2, -1);
        return Mesure_(liste->viewport(), ligne, ligne);
    }
    Mesure BordDeCase() {
        QCheckBox* c = Case("CheckBoxAD2");
        EXPECT_FALSE(c->isChecked());
        QStyleOptionButton opt;
        opt.initFrom(c);
        const QRect indicateur = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c);
        return Mesure_(c, indicateur, indicateur);
    }
    Mesure Marque(const char* nom, const QWidget* fenetre = nullptr) {
        QLineEdit* e =
            fenetre ? fenetre->findChild<QLineEdit*>(QString::fromLatin1(nom)) : Edit(nom);
        q7::MarqueVerdict(e, QStringLiteral("pour la mesure"));
        QCoreApplication::processEvents();
        auto* marque = e->findChild<QWidget*>(QStringLiteral("MarqueVerdict"));
        EXPECT_TRUE(marque && marque->isVisible());
        return Mesure_(e, Interieur(e), marque ? marque->geometry() : QRect(), Encre::Aplat);
    }
    Mesure TexteChoisi() {
        QLineEdit* e = Edit("EditFrequenceQuartz");
        e->setFocus();
        e->selectAll();
        const int largeur = e->fontMetrics().horizontalAdvance(e->text());
        // The rows of the text line, where the selection's blue lies under the text.
        const QRect texte(3, e->height() / 2 - 3, largeur, 7);
        return Mesure_(e, texte, texte);
    }
    Mesure PremiereEntreeDuMenu() {
        Mesure m;
        QLineEdit* e = Edit("EditDureeTour");
        e->setFocus();
        QTimer::singleShot(0, [&m] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_NE(menu, nullptr);
            if (!menu) return;
            // Shift+F10 puts the menu on its first entry once it shows.
            EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->activeAction() != nullptr; }));
            QAction* premiere = nullptr;
            for (QAction* a : menu->actions())
                if (!premiere && a->isEnabled() && !a->isSeparator() && a->isVisible())
                    premiere = a;
            if (menu->activeAction() == premiere) {
                const QRect entree = menu->actionGeometry(menu->activeAction());
                m = Mesure_(menu, entree, entree.adjusted(2, 2, -2, -2));
            } else {
                ADD_FAILURE() << "the menu is not on its first entry";
            }
            menu->close();
        });
        QTest::keyClick(e, Qt::Key_F10, Qt::ShiftModifier);
        return m;
    }
    Mesure Exemple() {
        q7::DialogueMecanique dialogue;
        dialogue.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
        // One box away from the focus, which would draw its cursor.
        auto* e = dialogue.findChild<QLineEdit*>(QStringLiteral("EditPasMoteur"));
        EXPECT_TRUE(e && e->text().isEmpty() && !e->placeholderText().isEmpty() && !e->hasFocus());
        return e ? Mesure_(e, Interieur(e), Interieur(e)) : Mesure();
    }
    // `mesure` on a window of its own, opened as the desktop's high-contrast setting asks.
    Mesure EnContrasteEleve(const std::function<Mesure(QWidget*)>& mesure) {
        q7::DemandeContrasteEleve(true);
        TForm1 eleve(Plateforme());
        q7::DemandeContrasteEleve(false);
        eleve.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&eleve));
        return mesure(&eleve);
    }
    Mesure Affichage(const QWidget* fenetre) {
        auto* e = fenetre->findChild<QLineEdit*>(QStringLiteral("EditXAD2"));
        EXPECT_FALSE(e->text().trimmed().isEmpty());
        return Mesure_(e, Interieur(e), Interieur(e));
    }
};

// Each figure the README gives is what its pixels measure (to its one decimal), and holds the 4.5:1
// text needs or the 3:1 a control's border or mark needs.
TEST_F(Contrastes, TheReadmeFiguresAreWhatThePixelsMeasure) {
    const struct {
        const char* quoi;
        std::function<Mesure()> mesure;
        double figure; // as the README gives it
        double minimum;
    } cas[] = {
        {"the list's selected line", [this] { return LigneChoisie(); }, 5.3, 4.5},
        {"an unticked check box's border", [this] { return BordDeCase(); }, 4.5, 3},
        {"the mark on a white box", [this] { return Marque("EditJeuAD"); }, 7.4, 3},
        {"the mark on the lime period box", [this] { return Marque("EditPeriodeTimer"); }, 5.4, 3},
        // The dark red would be 1.9:1 on the grey V1 box, 2.8:1 on its high-contrast black.
        {"the mark on the grey V1 box", [this] { return Marque("EditV1AD"); }, 3.9, 3},
        {"the mark on the V1 box in high contrast",
         [this] { return EnContrasteEleve([this](QWidget* f) { return Marque("EditV1AD", f); }); },
         21.0, 3},
        {"the menu's first entry", [this] { return PremiereEntreeDuMenu(); }, 5.2, 4.5},
        {"a box's selected text", [this] { return TexteChoisi(); }, 5.2, 4.5},
        {"the mechanics dialog's example text", [this] { return Exemple(); }, 5.5, 4.5},
        {"the described yellow on grey, at best", [this] { return Affichage(form.get()); }, 3.7, 0},
        {"a display in high contrast",
         [this] { return EnContrasteEleve([this](QWidget* f) { return Affichage(f); }); }, 19.6, 7},
    };
    QStringList mesurees;
    for (const auto& c : cas) {
        const Mesure m = c.mesure();
        EXPECT_EQ(std::round(m.rapport * 10) / 10, c.figure)
            << c.quoi << ": " << Couleur(m.encre) << " on " << Couleur(m.fond) << " is "
            << m.rapport << ":1";
        EXPECT_GE(m.rapport, c.minimum) << c.quoi;
        std::cout << c.quoi << ": " << Couleur(m.encre) << " on " << Couleur(m.fond) << ", "
                  << m.rapport << ":1\n";
        mesurees << QString::number(c.figure, 'f', 1);
    }
    // And the README gives no figure that nothing measures.
    const QStringList figures = FiguresDuReadme();
    EXPECT_GE(figures.size(), 4);
    for (const QString& f : figures)
        EXPECT_TRUE(mesurees.contains(f))
            << "the README's " << f.toStdString() << ":1 is measured by no case";
}

// The displays are the described yellow on grey unless the desktop asks for high contrast
// (a high-contrast GTK theme, from GTK_THEME or the user's GTK settings) or the command line
// does: then yellow on black.
TEST_F(Contrastes, HighContrastFollowsTheDesktop) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const struct {
        const char* quoi;
        const char* gtkTheme; // GTK_THEME, or null
        const char* reglages; // the folder of settings.ini, or null
        const char* theme;    // its gtk-theme-name
        bool ligneDeCommande; // --high-contrast
        bool eleve;
    } cas[] = {
        {"no setting", nullptr, nullptr, nullptr, false, false},
        {"an ordinary GTK theme", "Adwaita", "gtk-3.0", "Adwaita", false, false},
        {"GTK_THEME=HighContrast", "HighContrast", nullptr, nullptr, false, true},
        {"GTK_THEME=HighContrastInverse:dark", "HighContrastInverse:dark", nullptr, nullptr, false,
         true},
        {"GTK 3's settings", nullptr, "gtk-3.0", "HighContrast", false, true},
        {"GTK 4's settings", nullptr, "gtk-4.0", "HighContrastInverse", false, true},
        {"--high-contrast", nullptr, nullptr, nullptr, true, true},
    };
    for (const auto& c : cas) {
        if (c.gtkTheme)
            qputenv("GTK_THEME", c.gtkTheme);
        else
            qunsetenv("GTK_THEME");
        QString fichier;
        if (c.reglages) {
            QDir().mkpath(config + QLatin1Char('/') + QLatin1String(c.reglages));
            fichier = config + QLatin1Char('/') + QLatin1String(c.reglages) +
                      QLatin1String("/settings.ini");
            QFile f(fichier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[Settings]\ngtk-theme-name=") + c.theme +
                    "\ngtk-font-name=Cantarell 11\n");
        }
        q7::DemandeContrasteEleve(c.ligneDeCommande);
        TForm1 fenetre(Plateforme());
        q7::DemandeContrasteEleve(false);
        qunsetenv("GTK_THEME");
        if (!fichier.isEmpty()) QFile::remove(fichier);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        const QColor fond = c.eleve ? QColor(0, 0, 0) : QColor(128, 128, 128);
        for (const char* nom : {"EditXAD2", "EditPerPas", "EditV1AD"}) {
            auto* e = fenetre.findChild<QLineEdit*>(QString::fromLatin1(nom));
            EXPECT_EQ(e->palette().color(QPalette::Base), fond) << c.quoi << " " << nom;
            EXPECT_EQ(e->palette().color(QPalette::Text), QColor(255, 255, 0))
                << c.quoi << " " << nom;
        }
        const Mesure m = Affichage(&fenetre);
        if (c.eleve)
            EXPECT_GE(m.rapport, 19)
                << c.quoi << ": " << Couleur(m.encre) << " on " << Couleur(m.fond);
        else
            EXPECT_LT(m.rapport, 3.7) << c.quoi;
    }
}
