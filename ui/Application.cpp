// Application-wide set-up shared by the program and its tests.
#include "ui/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOption>
#include <QTranslator>
#include <qdrawutil.h>

#include <optional>

#include "model/Traduction.h"

namespace q7 {

namespace {

QFont PoliceDe(const QString& famille) {
    QFont police(famille);
    police.setStyleHint(QFont::SansSerif);
    police.setPixelSize(11);
    return police;
}

// The first of `familles` installed here, told by the face Qt gives for it: a
// face asked by a name to substitute, or by a list, has Qt sort every installed face by
// likeness each time it loads one (2.5 million instructions a face at start-up), where a
// face asked by its own name is loaded alone. The face found is the one the window draws
// with, so the check costs nothing where the first is installed.
QString PremiereInstallee(std::initializer_list<const char*> familles) {
    for (const char* famille : familles) {
        const QFont police = PoliceDe(QString::fromLatin1(famille));
        if (QFontInfo(police).family().compare(police.family(), Qt::CaseInsensitive) == 0)
            return police.family();
    }
    return QString::fromLatin1(*familles.begin());
}

} // namespace

QFont PoliceFenetre() {
    static const bool substitutions = [] {
        // The candidate list's face is loaded when the list shows, not at start-up.
        QFont::insertSubstitutions(QStringLiteral("Courier"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("Courier New"),
                                                               QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    (void)substitutions;
    static const QString famille = PremiereInstallee({"Liberation Sans", "Arial", "DejaVu Sans"});
    return PoliceDe(famille);
}

void InstalleTraductions(QCoreApplication& application) {
    // gettext's choice, which the toolkit-free code follows too: one language everywhere.
    const QString langue = QString::fromStdString(LangueTraduction());
    const QLocale locale =
        langue.isEmpty() ? QLocale(QLocale::French, QLocale::France) : QLocale(langue);
    QLocale::setDefault(locale);
    if (!langue.isEmpty()) {
        auto* fenetre = new QTranslator(&application);
        if (fenetre->load(QStringLiteral(":/i18n/") + langue))
            QCoreApplication::installTranslator(fenetre);
    }
    // Qt's own texts ("Annuler", the file dialog) in the same language; Qt speaks English.
    if (locale.language() != QLocale::English) {
        auto* qt = new QTranslator(&application);
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
    }
}

QFont PoliceEtroite(const QFont& police) {
    static const QString famille =
        PremiereInstallee({"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"});
    QFont etroite = police;
    etroite.setFamily(famille);
    return etroite;
}

namespace {
bool contrasteDemande = false;
} // namespace

void DemandeContrasteEleve(bool oui) { contrasteDemande = oui; }

bool ContrasteEleve() {
    if (contrasteDemande) return true;
    auto contraste = [](const QString& theme) {
        return theme.contains(QLatin1String("HighContrast"), Qt::CaseInsensitive);
    };
    // GTK's own override first, then the theme the desktop's settings chose for GTK.
    if (contraste(qEnvironmentVariable("GTK_THEME"))) return true;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const char* version : {"gtk-3.0", "gtk-4.0"}) {
        const QString chemin = config + QLatin1Char('/') + QLatin1String(version) +
                               QLatin1String("/settings.ini");
        if (!QFileInfo::exists(chemin)) continue;
        const QSettings reglages(chemin, QSettings::IniFormat);
        if (contraste(reglages.value(QStringLiteral("Settings/gtk-theme-name")).toString()))
            return true;
    }
    return false;
}

namespace {

// The toolkit's look, with an unticked check box's border dark enough to be seen: Fusion
// draws it at 1.9:1 against the box, WCAG asks 3:1 of a control's border.
class StyleContraste : public QProxyStyle {
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                       const QWidget* widget) const override {
        if (element == PE_FrameGroupBox && CadreSansTitre(option, p, widget)) return;
        QProxyStyle::drawPrimitive(element, option, p, widget);
        if (element != PE_IndicatorCheckBox) return;
        // Over Fusion's own border, where it draws it (4.5:1 on white, 3.9:1 on the window).
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QColor(118, 118, 118));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(option->rect.adjusted(0, 0, -1, -1)).translated(0.5, 0.5));
        p->restore();
    }

  private:
    // A group box with no title framed as Fusion frames it, from Fusion's own picture, read
    // as the PNG it is: Fusion's read asks every image plugin whether it knows the file,
    // which loads them all and libjpeg at the first paint (2.5 million instructions and
    // 0.3 MiB at start-up) for a picture the built-in reader reads.
    bool CadreSansTitre(const QStyleOption* option, QPainter* p, const QWidget* widget) const {
        const auto* groupe = qobject_cast<const QGroupBox*>(widget);
        if (!groupe || groupe->isCheckable() || !groupe->title().isEmpty()) return false;
        if (!cadre_) {
            QImageReader lecteur(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"),
                "png");
            lecteur.setAutoDetectImageFormat(false);
            cadre_ = QPixmap::fromImage(lecteur.read());
        }
        if (cadre_->isNull()) return false;
        // Fusion's margin above a frame with no title.
        constexpr int haut = 3;
        qDrawBorderPixmap(p, option->rect.adjusted(0, haut, 0, 0), QMargins(6, 6, 6, 6), *cadre_);
        return true;
    }

    mutable std::optional<QPixmap> cadre_;
};

} // namespace

void PrepareApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("configQ7"));
    // Also the default: an edit box lays its first text out in the default font before it
    // takes its own, which would load a second face at every start.
    QApplication::setFont(PoliceFenetre());
    QApplication::setStyle(new StyleContraste);
    QPalette palette = QApplication::palette();
    for (auto groupe : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(groupe, QPalette::Highlight, CouleurSelection);
        palette.setColor(groupe, QPalette::HighlightedText, Qt::white);
    }
    for (auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(groupe, QPalette::PlaceholderText, CouleurExemple);
    QApplication::setPalette(palette);
    InstalleTraductions(application);
}

} // namespace q7
