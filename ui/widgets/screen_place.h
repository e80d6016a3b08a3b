#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace kevo {

// window moved by the least that puts it wholly inside area. One larger than the area keeps its
// top-left corner on it, so that its title strip, by which it is dragged, stays in reach.
QRect keptInside(const QRect& window, const QRect& area);

// The screen a window opens on: the one that holds the pointer, where the user is looking, or
// else the primary one. Null only where there is no screen at all.
QScreen* screenUnderPointer();

// Puts window at topLeft on screen, or as near as keeps it wholly on the screen's available area
// (the screen less the task bar and other docked bars).
void placeOnScreen(QWidget& window, QPoint topLeft, QScreen& screen);

// Puts window in the middle of the available area of the screen that holds the pointer.
void centreOnScreen(QWidget& window);

}  // namespace kevo
