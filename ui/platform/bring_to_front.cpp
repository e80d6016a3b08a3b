#include "ui/platform/bring_to_front.h"

#include <QWidget>

namespace kevo {

void bringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    // A window under a modal dialog or card of its own passes the activation on to that, which
    // stays in front of it.
    window.activateWindow();
}

}  // namespace kevo
