#include <QGuiApplication>
#include <QWidget>

#include "ui/main_window/window_shape.h"

#include <windows.h>

namespace kevo {

bool cutNativeWindow(QWidget& window, const QRegion& shape) {
    // Under the offscreen platform a window has no window of the system behind it.
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return false;
    }
    // From here on the region belongs to the system, which frees it.
    return SetWindowRgn(reinterpret_cast<HWND>(window.winId()), shape.toHRGN(), TRUE) != 0;
}

}  // namespace kevo
