#include "ui/platform/bring_to_front.h"

#include <QApplication>
#include <QWidget>

namespace kevo {

namespace {

void raiseAndActivate(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

void bringToFront(QWidget& window) {
    raiseAndActivate(window);
    // A modal dialog or card of the window takes the input, so it goes in front of the window.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &window) {
        raiseAndActivate(*modal);
    }
}

}  // namespace kevo
