#include "ui/assets/assets.h"

#include <array>

#include "ui/assets/picture_source.h"

namespace kevo {

namespace {

const QString kIconName = QStringLiteral("icon");

// The sizes desktops and task bars ask for; the icon engine picks the nearest one and scales
// only between them.
constexpr std::array kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

QSize assetSize(const QString& name) {
    return pictures::designSize(name);
}

QImage assetImage(const QString& name, QSize logicalSize, qreal devicePixelRatio) {
    QImage image = pictures::draw(name, pictures::deviceSize(logicalSize, devicePixelRatio));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap assetPixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio) {
    return QPixmap::fromImage(assetImage(name, logicalSize, devicePixelRatio));
}

QCursor handCursor(qreal devicePixelRatio) {
    // QCursor takes the hot spot in the pixmap's logical pixels and scales it itself.
    return QCursor(assetPixmap(QStringLiteral("hand_cursor"), kHandCursorSize, devicePixelRatio),
                   kHandCursorHotSpot.x(), kHandCursorHotSpot.y());
}

QIcon appIcon() {
    QIcon icon;
    for (const int side : kIconSizes) {
        icon.addPixmap(assetPixmap(kIconName, QSize(side, side), 1.0));
    }
    return icon;
}

}  // namespace kevo
