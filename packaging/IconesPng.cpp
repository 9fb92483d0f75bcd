// Writes the window icon as PNG files for the desktop's icon theme, at build time.
#include <QDir>
#include <QGuiApplication>
#include <QString>

#include "ui/Logo.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) return 2;
    for (int taille : {32, 48, 64, 128, 256}) {
        const QString dossier =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(taille);
        if (!QDir().mkpath(dossier)) return 1;
        if (!q7::DessineImageIcone(taille).save(dossier + QStringLiteral("/configq7.png")))
            return 1;
    }
    return 0;
}
