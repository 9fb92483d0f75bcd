// Application-wide set-up shared by the program and its tests.
#include "ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include "model/Traduction.h"

#include <future>

namespace q7 {

namespace {
// Waited for by PrepareApplication, or at exit by its destructor.
std::future<FcBool> polices;
} // namespace

void CommencePolices() {
    if (!polices.valid()) polices = std::async(std::launch::async, [] { return FcInit(); });
}

QFont PoliceFenetre() {
    static const bool substitutions = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                    QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Courier"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("Courier New"),
                                                               QStringLiteral("DejaVu Sans Mono")});
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif Narrow"),
            {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
             QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    (void)substitutions;
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setStyleHint(QFont::SansSerif);
    police.setPixelSize(11);
    return police;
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
    (void)PoliceFenetre(); // its substitutions
    QFont etroite = police;
    etroite.setFamily(QStringLiteral("MS Sans Serif Narrow"));
    return etroite;
}

void PrepareApplication(QApplication& application) {
    if (polices.valid()) polices.wait();
    QApplication::setApplicationName(QStringLiteral("configQ7"));
    // Also the default: an edit box lays its first text out in the default font before it
    // takes its own, which would load a second face at every start.
    QApplication::setFont(PoliceFenetre());
    InstalleTraductions(application);
}

} // namespace q7
