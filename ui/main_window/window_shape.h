#pragma once

#include <QRegion>
#include <QSize>

class QWidget;

namespace kevo {

// The rounded rectangle a window of this size is cut to, with corner ellipses of this diameter,
// in the same pixels: the whole window less what lies outside the four corner ellipses.
QRegion roundedWindowRegion(QSize size, int cornerDiameter);

// Cuts the window to its rounded shape in the screen's own pixels, so that its corners are as
// smooth at 150 or 200 % as at 100 %. Again after the window moves to a screen of another pixel
// ratio.
void applyWindowShape(QWidget& window);

// The platform's half: cuts the window's native window to the shape with corner ellipses of this
// many device pixels, at the native window's size in device pixels. False on a platform this
// program does not shape natively.
bool cutNativeWindow(QWidget& window, int cornerDiameter);

}  // namespace kevo
