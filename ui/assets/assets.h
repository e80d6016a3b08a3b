#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

namespace kevo {

// The pictures are compiled into the program under ":/assets/", in one of two forms chosen when
// KEVO is configured: the SVG files themselves, drawn from vector at the screen's device pixel
// ratio, so they stay crisp at any display scaling; or PNGs drawn from them at build time at
// 100, 125, 150, 175 and 200 %, the one for the screen picked (and scaled between those ratios).

// Where the fingertip of the hand cursor is, in its 32 x 32 logical pixels.
inline constexpr QPoint kHandCursorHotSpot{9, 1};
inline constexpr QSize kHandCursorSize{32, 32};

// The size the picture was drawn for, in logical pixels; empty when there is no such picture.
QSize assetSize(const QString& name);

// The picture drawn into logicalSize x devicePixelRatio device pixels, antialiased, transparent
// wherever the drawing leaves the canvas empty. The image carries the ratio, so painters place
// it in logical pixels. A null image when there is no such picture.
QImage assetImage(const QString& name, QSize logicalSize, qreal devicePixelRatio);
QPixmap assetPixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio);

// The pointing hand over links and flag buttons, with its hot spot at the fingertip.
QCursor handCursor(qreal devicePixelRatio);

// The program's icon, drawn at each size a desktop asks for from 16 to 256 pixels.
QIcon appIcon();

}  // namespace kevo
