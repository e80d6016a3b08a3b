#pragma once

#include <QDialog>
#include <QPixmap>

#include "ui/widgets/controls.h"
#include "ui/widgets/focus_mark.h"
#include "ui/widgets/window_drag.h"

class QMouseEvent;
class QPaintEvent;
class QUrl;

namespace kevo {

class ClickableLabel;
class PlatformServices;

// The About card, Form2: created afresh for each showing and destroyed when closed.
class AboutWindow : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("AccessibleWindow", "dialog")

public:
    explicit AboutWindow(PlatformServices& services, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void connectCloseButton();
    // Puts the address beside "E-Mail", inside the card.
    void placeMailLine();
    void connectLink(const char* name, const QUrl& url);
    void connectKeyboard();

    PlatformServices& m_services;
    QPixmap m_background;
    Controls m_controls;
    WindowDrag m_drag;

    // Image1 is the button; Image2 and Image3 are never shown and only hold its two pictures.
    ClickableLabel& m_closeButton;
    ClickableLabel& m_closePressed;
    ClickableLabel& m_closeRest;

    // Lies in front of every control, so it is made after them.
    FocusMark m_focusMark;
};

}  // namespace kevo
