#include <QGuiApplication>
#include <QWidget>

#include "ui/main_window/window_shape.h"

#include <windows.h>

namespace kevo {

bool cutNativeWindow(QWidget& window, int cornerDiameter) {
    // Under the offscreen platform a window has no window of the system behind it.
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return false;
    }
    const auto native = reinterpret_cast<HWND>(window.winId());
    RECT bounds{};
    if (GetWindowRect(native, &bounds) == 0) {
        return false;
    }
    const QRegion shape = roundedWindowRegion(
        QSize(bounds.right - bounds.left, bounds.bottom - bounds.top), cornerDiameter);
    // From here on the region belongs to the system, which frees it.
    return SetWindowRgn(native, shape.toHRGN(), TRUE) != 0;
}

}  // namespace kevo
