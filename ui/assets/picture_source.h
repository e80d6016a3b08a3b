#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cmath>

// Where the pictures come from: one of two sources, chosen when KEVO is configured
// (KEVO_PICTURES). svg_pictures.cpp draws the SVG files from vector; png_pictures.cpp picks among
// PNGs drawn from the same SVGs at build time. assets.cpp builds everything else on top.
namespace kevo::pictures {

// The size a picture was drawn for, in logical pixels; empty when there is no such picture.
QSize designSize(const QString& name);

// The picture in exactly `deviceSize` device pixels, as ARGB32 premultiplied, transparent where
// the drawing leaves the canvas empty; a null image when there is no such picture.
QImage draw(const QString& name, QSize deviceSize);

// How many device pixels a logical size covers at a device pixel ratio.
inline QSize deviceSize(QSize logicalSize, qreal devicePixelRatio) {
    return {static_cast<int>(std::lround(logicalSize.width() * devicePixelRatio)),
            static_cast<int>(std::lround(logicalSize.height() * devicePixelRatio))};
}

}  // namespace kevo::pictures
