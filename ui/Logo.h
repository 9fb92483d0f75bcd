// The tool's own artwork: the header logo and the window icon, drawn at run time.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace q7 {

// 218 x 86; its background colour is the colour of its bottom-left pixel.
QPixmap DessineLogo();
// The same picture; an image, so that any thread may draw it.
QImage DessineImageLogo();
// The logo with its background colour made transparent.
QPixmap LogoTransparent(const QPixmap& logo);
// The window icon's picture at any size (32 x 32 on the window), transparent around.
QImage DessineImageIcone(int taille);
QIcon DessineIcone();

} // namespace q7
