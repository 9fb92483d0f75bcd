// A small refractor on its mount under three stars.
#include "ui/Logo.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace q7 {

namespace {

const QColor Fond(212, 208, 200);
const QColor Nuit(20, 30, 80);
const QColor Etoile(255, 230, 90);
const QColor Tube(230, 230, 235);
const QColor Monture(60, 60, 60);

void Etoile4(QPainter& p, QPointF c, qreal r) {
    QPainterPath chemin;
    chemin.moveTo(c.x(), c.y() - r);
    chemin.quadTo(c, QPointF(c.x() + r, c.y()));
    chemin.quadTo(c, QPointF(c.x(), c.y() + r));
    chemin.quadTo(c, QPointF(c.x() - r, c.y()));
    chemin.quadTo(c, QPointF(c.x(), c.y() - r));
    p.fillPath(chemin, Etoile);
}

// The drawing in a square of side `s`, from its top-left corner.
void DessineMotif(QPainter& p, qreal s) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Nuit);
    p.drawEllipse(QRectF(0, 0, s, s));
    Etoile4(p, {s * 0.25, s * 0.27}, s * 0.09);
    Etoile4(p, {s * 0.52, s * 0.16}, s * 0.06);
    Etoile4(p, {s * 0.78, s * 0.36}, s * 0.07);
    // Tripod and the tube pointing up to the right.
    p.setPen(QPen(Monture, s * 0.05, Qt::SolidLine, Qt::RoundCap));
    const QPointF tete(s * 0.45, s * 0.66);
    p.drawLine(tete, {s * 0.28, s * 0.95});
    p.drawLine(tete, {s * 0.62, s * 0.95});
    p.drawLine(tete, {s * 0.45, s * 0.97});
    p.save();
    p.translate(tete);
    p.rotate(-35);
    p.setPen(QPen(Monture, s * 0.02));
    p.setBrush(Tube);
    p.drawRoundedRect(QRectF(-s * 0.22, -s * 0.07, s * 0.52, s * 0.14), s * 0.02, s * 0.02);
    p.restore();
}

} // namespace

QImage DessineImageLogo() {
    // Shapes only: a text here would load a font face of its own at every start.
    QImage image(218, 86, QImage::Format_RGB16);
    image.fill(Fond);
    QPainter p(&image);
    p.translate(4, 3);
    DessineMotif(p, 80);
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing);
    // A trail of stars across the sky, the way a mount tracks them.
    const QPointF etoiles[] = {{100, 20}, {128, 42}, {152, 16}, {176, 50},
                               {198, 28}, {120, 70}, {164, 74}};
    qreal r = 7;
    for (const QPointF& e : etoiles) {
        Etoile4(p, e, r);
        r = r > 4 ? r - 1 : 7;
    }
    p.setPen(QPen(Nuit, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(84, 8, 250, 150), 100 * 16, 60 * 16);
    p.end();
    return image;
}

QImage LogoTransparent(const QImage& logo) {
    // Premultiplied, the pixmap's own format: opaque pixels read the same, and the pixmap
    // takes the picture without a second conversion.
    QImage transparent = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int largeur = transparent.width(), hauteur = transparent.height();
    const QRgb cle = transparent.pixel(0, hauteur - 1);
    for (int y = 0; y < hauteur; ++y) {
        auto* ligne = reinterpret_cast<QRgb*>(transparent.scanLine(y));
        for (int x = 0; x < largeur; ++x)
            if (ligne[x] == cle) ligne[x] = qRgba(0, 0, 0, 0);
    }
    return transparent;
}

QImage DessineImageIcone(int taille) {
    QImage image(taille, taille, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DessineMotif(p, taille);
    p.end();
    return image;
}

} // namespace q7
