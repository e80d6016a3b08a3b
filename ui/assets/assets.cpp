/*
 * Turns named pictures into images, pixmaps, the hand cursor and the program's icon. All drawing
 * goes through assetImage, which has the picture source draw in device pixels. The cursor and the
 * icon can be made in two steps, requests first and then a builder that takes the drawn images, so
 * that assetImages can draw on other threads before any pixmap is made.
 */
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
    // A 32 x 32 picture at ratio 1.25 is drawn as 40 x 40 device pixels; setting the ratio makes
    // it count as 32 x 32 again.
    QImage image = pictures::draw(name, pictures::deviceSize(logicalSize, devicePixelRatio));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap assetPixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio) {
    return QPixmap::fromImage(assetImage(name, logicalSize, devicePixelRatio));
}

std::vector<QImage> assetImages(std::span<const PictureRequest> requests) {
    std::vector<std::future<QImage>> drawings;
    drawings.reserve(requests.size());
    for (const PictureRequest& request : requests) {
        // The reference into the caller's span holds because each result is taken below, before
        // this function returns.
        drawings.push_back(std::async(kDrawingLaunch, [&request] {
            return assetImage(request.name, request.logicalSize, request.devicePixelRatio);
        }));
    }
    std::vector<QImage> images;
    images.reserve(drawings.size());
    // Taking results in launch order keeps them matched to their requests, whichever drawing
    // finishes first.
    for (std::future<QImage>& drawing : drawings) {
        images.push_back(drawing.get());
    }
    return images;
}

PictureRequest handCursorRequest(qreal devicePixelRatio) {
    return {QStringLiteral("hand_cursor"), kHandCursorSize, devicePixelRatio};
}

QCursor handCursor(const QImage& drawn) {
    // QCursor takes the hot spot in the pixmap's logical pixels and scales it itself.
    return QCursor(QPixmap::fromImage(drawn), kHandCursorHotSpot.x(), kHandCursorHotSpot.y());
}

QCursor handCursor(qreal devicePixelRatio) {
    const PictureRequest request = handCursorRequest(devicePixelRatio);
    return handCursor(assetImage(request.name, request.logicalSize, request.devicePixelRatio));
}

std::vector<PictureRequest> appIconRequests() {
    std::vector<PictureRequest> requests;
    for (const int side : kIconSizes) {
        requests.push_back({kIconName, QSize(side, side), 1.0});
    }
    return requests;
}

QIcon appIcon(std::span<const QImage> drawn) {
    QIcon icon;
    for (const QImage& size : drawn) {
        icon.addPixmap(QPixmap::fromImage(size));
    }
    return icon;
}

QIcon appIcon() {
    return appIcon(assetImages(appIconRequests()));
}

}  // namespace kevo
