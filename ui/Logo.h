// The tool's own artwork: the header logo and the window icon, drawn at run time.
#pragma once

#include <QImage>

namespace q7 {

// Images, so that any thread may draw them.
// 218 x 86; its background colour is the colour of its bottom-left pixel.
QImage DessineImageLogo();
// The logo with its background colour made transparent.
QImage LogoTransparent(const QImage& logo);
// The window icon's picture at any size (32 x 32 on the window), transparent around.
QImage DessineImageIcone(int taille);

} // namespace q7
