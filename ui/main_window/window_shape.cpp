#include "ui/main_window/window_shape.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ui/main_window/main_window_layout.h"

namespace kevo {

QRegion roundedWindowRegion(QSize size, int cornerDiameter) {
    // Each corner keeps the pixels whose middles lie inside its ellipse, row by row: a region
    // made with QRegion::Ellipse follows a polygon through whole pixels, a step or two off.
    const double radius = cornerDiameter / 2.0;
    const int cornerRows = std::min(cornerDiameter / 2, size.height() / 2);
    QRegion shape(0, cornerRows, size.width(), size.height() - 2 * cornerRows);
    for (int row = 0; row < cornerRows; ++row) {
        const double fromMiddle = radius - (row + 0.5);
        const double edge = radius - std::sqrt(radius * radius - fromMiddle * fromMiddle);
        const int inset = static_cast<int>(std::ceil(edge - 0.5));
        const int width = size.width() - 2 * inset;
        shape += QRegion(inset, row, width, 1);
        shape += QRegion(inset, size.height() - 1 - row, width, 1);
    }
    return shape;
}

void applyWindowShape(QWidget& window) {
    // Qt takes a widget's mask in its own pixels and scales it to the screen's, so at 200 % each
    // step of the corners would be two pixels: the native window is cut in its own pixels instead,
    // at the size Qt gives it, rounded as Qt rounds it.
    const qreal ratio = window.devicePixelRatioF();
    const QSize deviceSize = (QSizeF(window.size()) * ratio).toSize();
    const int diameter = static_cast<int>(std::lround(kCornerEllipsePixels * ratio));
    if (!cutNativeWindow(window, roundedWindowRegion(deviceSize, diameter))) {
        // The offscreen platform of the tests has no windows of the system to cut.
        window.setMask(roundedWindowRegion(window.size(), kCornerEllipsePixels));
    }
}

}  // namespace kevo
