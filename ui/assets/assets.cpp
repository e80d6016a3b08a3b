#include "ui/assets/assets.h"

#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cmath>

namespace kevo {

namespace {

const QString kResourceFolder = QStringLiteral(":/assets/");
const QString kSvgSuffix = QStringLiteral(".svg");
const QString kIconName = QStringLiteral("icon");

// The sizes desktops and task bars ask for; the icon engine picks the nearest one and scales
// only between them.
constexpr std::array kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

QSize deviceSize(QSize logicalSize, qreal devicePixelRatio) {
    return {static_cast<int>(std::lround(logicalSize.width() * devicePixelRatio)),
            static_cast<int>(std::lround(logicalSize.height() * devicePixelRatio))};
}

}  // namespace

QString assetPath(const QString& name) {
    return kResourceFolder + name + kSvgSuffix;
}

QSize assetSize(const QString& name) {
    const QSvgRenderer renderer(assetPath(name));
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QImage svgImage(const QString& path, QSize logicalSize, qreal devicePixelRatio) {
    QSvgRenderer renderer(path);
    const QSize size = deviceSize(logicalSize, devicePixelRatio);
    if (!renderer.isValid() || size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage assetImage(const QString& name, QSize logicalSize, qreal devicePixelRatio) {
    return svgImage(assetPath(name), logicalSize, devicePixelRatio);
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
