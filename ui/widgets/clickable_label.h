#pragma once

#include <QLabel>
#include <QPointF>

class QMouseEvent;

namespace kevo {

// A label or picture that reports presses, moves and releases of any mouse button, and clicks:
// a press and a release of the left or right button on it. The second press of a double click
// raises no click, so a double click acts once.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    // Positions are in the label's own logical pixels.
    void pressed(QPointF position);
    void moved(QPointF position);
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_held = false;
    bool m_clickArmed = false;
};

}  // namespace kevo
