// Application-wide set-up shared by the program and its tests.
#include "ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace q7 {

void PrepareApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("configQ7"));
    // The interface is French throughout, so Qt's buttons are too ("Annuler", "Ouvrir").
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* traduction = new QTranslator(&application);
    if (traduction->load(QStringLiteral("qtbase_fr"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traduction);
}

} // namespace q7
