#pragma once

#include <QPointF>
#include <Qt>

class QWidget;

namespace kevo {

class ClickableLabel;

// Moves a borderless window with the mouse: the press grabs a point of the pressed control and
// every move keeps that point under the pointer. All the controls that drag one window share
// its one drag state.
class WindowDrag {
public:
    explicit WindowDrag(QWidget& window) : m_window(window) {}

    // Presses on the control, which lies in the window, drag the window from now on.
    void attach(ClickableLabel& control);

    // Pointer positions are in the pressed control's own logical pixels; the control travels
    // with the window. A left press hands the drag to the desktop where it can take it; any
    // other press, which a desktop would run as a left-button move, is followed here.
    void press(QPointF pointer, Qt::MouseButton button);
    void move(QPointF pointer);
    void release() { m_dragging = false; }

private:
    QWidget& m_window;
    bool m_dragging = false;
    // Where the control was grabbed, in twips: x as a whole number, y as it came.
    int m_grabX = 0;
    double m_grabY = 0.0;
};

}  // namespace kevo
