// Writes the icon theme files at build time: the window icon, and the project type's icon
// (the same picture on a page with a folded corner).
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "ui/Logo.h"

namespace {

// Draws the project icon and saves it beside the window icon as PNG files, in one folder per size
// and kind. main takes the root folder and, for each size, draws both pictures and hands them to
// Ecrit, which makes the folder and saves. The first failure ends the run with 1, leaving the
// files already written.
QImage IconeProjet(int taille) {
    QImage image(taille, taille, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = taille, coin = s * 0.22;
    QPainterPath page;
    page.moveTo(s * 0.16, s * 0.04);
    page.lineTo(s * 0.84 - coin, s * 0.04);
    page.lineTo(s * 0.84, s * 0.04 + coin);
    page.lineTo(s * 0.84, s * 0.96);
    page.lineTo(s * 0.16, s * 0.96);
    page.closeSubpath();
    // The outline thins with the size but not below one pixel: 256 gives about 5.3, while 32 would
    // give 0.67 and is drawn with 1.
    p.setPen(QPen(QColor(120, 120, 130), qMax<qreal>(1, s / 48)));
    p.setBrush(QColor(250, 250, 252));
    p.drawPath(page);
    p.drawLine(QPointF(s * 0.84 - coin, s * 0.04), QPointF(s * 0.84 - coin, s * 0.04 + coin));
    p.drawLine(QPointF(s * 0.84 - coin, s * 0.04 + coin), QPointF(s * 0.84, s * 0.04 + coin));
    const int motif = qRound(s * 0.52);
    p.drawImage(QPointF((s - motif) / 2, s * 0.36), q7::DessineImageIcone(motif));
    return image;
}

bool Ecrit(const QString& racine, int taille, const char* genre, const char* nom,
           const QImage& image) {
    // Both %2 markers take the same argument, so 48 with "apps" gives racine/48x48/apps.
    const QString dossier =
        QStringLiteral("%1/%2x%2/%3").arg(racine).arg(taille).arg(QString::fromLatin1(genre));
    return QDir().mkpath(dossier) && image.save(dossier + '/' + QString::fromLatin1(nom) + ".png");
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is built, so this must come
    // first; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) return 2;
    const QString racine = QString::fromLocal8Bit(argv[1]);
    for (int taille : {32, 48, 64, 128, 256})
        if (!Ecrit(racine, taille, "apps", "configq7", q7::DessineImageIcone(taille)) ||
            !Ecrit(racine, taille, "mimetypes", "application-x-configq7-project",
                   IconeProjet(taille)))
            return 1;
    return 0;
}
