#pragma once
// The program's icon: the splash mark (a bar over a 3 x 4 grid with three
// amber cells) on the teal gradient, drawn at any size. The same geometry
// gives the installed PNGs and SVG and the window icon.
#include <QIcon>
#include <QImage>
#include <QString>

namespace AppIcon {

// The icon as a square image of `size` pixels, transparent outside the tile.
QImage render(int size);
// The same drawing as a scalable SVG document.
QString svg();
// Window icon with the sizes a desktop asks for.
QIcon windowIcon();

}  // namespace AppIcon
