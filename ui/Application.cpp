// Application-wide set-up shared by the program and its tests.
#include "ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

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
        return true;
    }();
    (void)substitutions;
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setStyleHint(QFont::SansSerif);
    police.setPixelSize(11);
    return police;
}

void PrepareApplication(QApplication& application) {
    if (polices.valid()) polices.wait();
    QApplication::setApplicationName(QStringLiteral("configQ7"));
    // Also the default: an edit box lays its first text out in the default font before it
    // takes its own, which would load a second face at every start.
    QApplication::setFont(PoliceFenetre());
    // The interface is French throughout, so Qt's buttons are too ("Annuler", "Ouvrir").
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* traduction = new QTranslator(&application);
    if (traduction->load(QStringLiteral("qtbase_fr"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traduction);
}

} // namespace q7
