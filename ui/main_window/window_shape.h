#pragma once

#include <QRegion>
#include <QSize>

class QWidget;

namespace kevo {

// The rounded rectangle a window of this size is cut to, with corner ellipses of this diameter,
// in the same pixels: the whole window less what lies outside the four corner ellipses.
QRegion roundedWindowRegion(QSize size, int cornerDiameter);

// Cuts the window to its rounded shape in the screen's own pixels, so that its corners are as
// smooth at 150 or 200 % as at 100 %; once more whenever the window moves to a screen of another
// pixel ratio.
void applyWindowShape(QWidget& window);

// The platform's half: gives the window's native window this shape, in its device pixels. False
// on a platform this program does not shape natively.
bool cutNativeWindow(QWidget& window, const QRegion& shape);

}  // namespace kevo
