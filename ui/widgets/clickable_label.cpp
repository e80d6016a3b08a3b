#include "ui/widgets/clickable_label.h"

#include <QMouseEvent>

namespace kevo {

namespace {

bool canClick(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}

}  // namespace

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_held = true;
    m_clickArmed = canClick(event->button());
    emit pressed(event->position());
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (m_held) {
        emit moved(event->position());
    }
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click =
        m_clickArmed && canClick(event->button()) && rect().contains(event->position().toPoint());
    m_clickArmed = false;
    if (event->buttons() == Qt::NoButton) {
        m_held = false;
    }
    emit released();
    if (click) {
        emit clicked();
    }
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Depending on the platform the second press of a double click arrives as a press followed
    // by this event, or as this event alone; either way it sinks the button but clicks nothing.
    m_clickArmed = false;
    if (!m_held) {
        m_held = true;
        emit pressed(event->position());
    }
}

}  // namespace kevo
