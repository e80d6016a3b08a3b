#include <QGuiApplication>
#include <QWidget>

#include <vector>

#include "ui/main_window/window_shape.h"

// Xlib's headers define names such as None and Bool, which Qt's headers use: they come last.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace kevo {

bool cutNativeWindow(QWidget& window, const QRegion& shape) {
    // The offscreen platform of the tests may answer for X11 too, without a display.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return false;
    }
    std::vector<XRectangle> rectangles;
    rectangles.reserve(static_cast<std::size_t>(shape.rectCount()));
    for (const QRect& rectangle : shape) {
        rectangles.push_back({static_cast<short>(rectangle.x()), static_cast<short>(rectangle.y()),
                              static_cast<unsigned short>(rectangle.width()),
                              static_cast<unsigned short>(rectangle.height())});
    }
    XShapeCombineRectangles(display, static_cast<Window>(window.winId()), ShapeBounding, 0, 0,
                            rectangles.data(), static_cast<int>(rectangles.size()), ShapeSet,
                            Unsorted);
    XFlush(display);
    return true;
}

}  // namespace kevo
