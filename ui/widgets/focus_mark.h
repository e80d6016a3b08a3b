#pragma once

#include <QHash>
#include <QWidget>

class QEvent;
class QPaintEvent;

namespace kevo {

// The ring around the control that has the keyboard focus, over every other control of the
// window. Like the desktop's own focus cues it stays hidden until the keyboard first moves the
// focus, so a window used with the mouse alone looks as designed.
class FocusMark : public QWidget {
    Q_OBJECT

public:
    explicit FocusMark(QWidget& window);

    // The control, a child of the window, shows the mark while it has the focus. The mark goes
    // around the companion too where one is given: the caption beside a lamp, which a mark around
    // the lamp alone would touch.
    void watch(QWidget& control, const QWidget* companion = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(const QWidget& control);

    bool m_keyboardUsed = false;
    QHash<const QWidget*, const QWidget*> m_companions;
};

}  // namespace kevo
