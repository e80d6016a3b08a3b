#include "ui/widgets/window_drag.h"

#include <QWidget>
#include <QWindow>

#include "ui/twips.h"
#include "ui/widgets/clickable_label.h"

namespace kevo {

void WindowDrag::attach(ClickableLabel& control) {
    QObject::connect(&control, &ClickableLabel::pressed, &m_window,
                     [this](QPointF pointer, Qt::MouseButton button) { press(pointer, button); });
    QObject::connect(&control, &ClickableLabel::moved, &m_window,
                     [this](QPointF pointer) { move(pointer); });
    QObject::connect(&control, &ClickableLabel::released, &m_window, [this] { release(); });
}

void WindowDrag::press(QPointF pointer, Qt::MouseButton button) {
    // Where the desktop moves windows itself (it must on Wayland, which lets no program place
    // its own windows), it runs the whole drag and no move reaches us. It runs it as a drag with
    // the left button, which would never end after the release of another.
    if (QWindow* handle = m_window.windowHandle();
        button == Qt::LeftButton && handle != nullptr && handle->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_grabX = pixelsToWholeTwips(pointer.x());
    m_grabY = pixelsToTwips(pointer.y());
}

void WindowDrag::move(QPointF pointer) {
    if (!m_dragging) {
        return;
    }
    // Top first, then left, each from the window's place as it then stands.
    const double top = pixelsToTwips(m_window.y()) + pixelsToTwips(pointer.y()) - m_grabY;
    m_window.move(m_window.x(), twipsToPixels(top));
    const double left = pixelsToTwips(m_window.x()) + pixelsToTwips(pointer.x()) - m_grabX;
    m_window.move(twipsToPixels(left), m_window.y());
}

}  // namespace kevo
