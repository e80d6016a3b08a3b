#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace kevo {

// The SVG file at path drawn into logicalSize x devicePixelRatio device pixels, antialiased,
// transparent wherever the drawing leaves the canvas empty. The image carries the ratio, so
// painters place it in logical pixels. A null image when the file cannot be read as SVG.
QImage svgImage(const QString& path, QSize logicalSize, qreal devicePixelRatio);

}  // namespace kevo
