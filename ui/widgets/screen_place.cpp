#include "ui/widgets/screen_place.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kevo {

namespace {

// The start of a stretch of length that lies inside [areaStart, areaStart + areaLength) where
// it can, at the area's start where it is too long.
int keptInside(int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

QRect keptInside(const QRect& window, const QRect& area) {
    return {QPoint(keptInside(window.left(), window.width(), area.left(), area.width()),
                   keptInside(window.top(), window.height(), area.top(), area.height())),
            window.size()};
}

QScreen* screenUnderPointer() {
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

void placeOnScreen(QWidget& window, QPoint topLeft, QScreen& screen) {
    // A window not yet shown opens on the screen it is given, at that screen's pixel ratio.
    if (!window.isVisible()) {
        window.setScreen(&screen);
    }
    window.move(keptInside(QRect(topLeft, window.size()), screen.availableGeometry()).topLeft());
}

void centreOnScreen(QWidget& window) {
    QScreen* screen = screenUnderPointer();
    if (screen == nullptr) {
        return;
    }
    QRect centred(QPoint(), window.size());
    centred.moveCenter(screen->availableGeometry().center());
    placeOnScreen(window, centred.topLeft(), *screen);
}

}  // namespace kevo
