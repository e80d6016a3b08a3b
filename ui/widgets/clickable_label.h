#pragma once

#include <QLabel>
#include <QPointF>
#include <Qt>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace kevo {

// A label or picture that reports presses, moves and releases of any mouse button, and clicks:
// a press and a release of the left or right button on it. The second press of a double click
// raises no click, so a double click acts once. One that takes the keyboard focus is pressed
// and clicked with Space, Return or the keypad's Enter too, as if at its centre.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // What the label is to assistive technology: by default a plain text or picture (a plain
    // picture only decorates and is no node of its window, see accessible_tree.h). A text and a
    // link are named by what they show, a button and a check box by their buddy or tool tip.
    enum class Role { Plain, Button, CheckBox, Link };
    void setRole(Role role);
    Role role() const { return m_role; }

    // A check box's checked state, as told to assistive technology.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }

    // An unavailable label raises no clicks, from the mouse or the keyboard, and tells assistive
    // technology so; presses, moves and releases still come.
    void setAvailable(bool available);
    bool isAvailable() const { return m_available; }

    // Presses the label at its centre and lets it go, as the keyboard does: what assistive
    // technology's action does.
    void pressAndClick();

signals:
    // Positions are in the label's own logical pixels; a key press gives the centre and no button.
    void pressed(QPointF position, Qt::MouseButton button);
    void moved(QPointF position);
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pressAtCentre();
    void releaseAndClick();

    bool m_held = false;
    bool m_clickArmed = false;
    int m_heldKey = 0;  // the key that pressed the label, until it is let go
    Role m_role = Role::Plain;
    bool m_checked = false;
    bool m_available = true;
};

}  // namespace kevo
