#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include <future>
#include <span>
#include <vector>

namespace kevo {

// The pictures are compiled into the program under ":/assets/", in one of two forms chosen when
// KEVO is configured: the SVG files themselves, drawn from vector at the screen's device pixel
// ratio, so they stay crisp at any display scaling; or PNGs drawn from them at build time at
// 100, 125, 150, 175 and 200 %, the one for the screen picked (and scaled between those ratios).

// Where the fingertip of the hand cursor is, in its 32 x 32 logical pixels.
inline constexpr QPoint kHandCursorHotSpot{9, 1};
inline constexpr QSize kHandCursorSize{32, 32};

// The size the picture was drawn for, in logical pixels; empty when there is no such picture.
QSize assetSize(const QString& name);

// The picture drawn into logicalSize x devicePixelRatio device pixels, antialiased, transparent
// wherever the drawing leaves the canvas empty. The image carries the ratio, so painters place
// it in logical pixels. A null image when there is no such picture.
QImage assetImage(const QString& name, QSize logicalSize, qreal devicePixelRatio);
QPixmap assetPixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio);

// One picture to draw: assetImage's arguments.
struct PictureRequest {
    QString name;
    QSize logicalSize;
    qreal devicePixelRatio = 1.0;
};

// How a drawing of pictures is launched with std::async: on a thread of its own, or, where the
// system has no thread to spare, where its result is taken.
inline constexpr std::launch kDrawingLaunch = std::launch::async | std::launch::deferred;

// The assetImage of each request, in the order of the requests, drawn side by side on threads of
// their own. It touches no widget or pixmap, so it may itself run on any thread.
std::vector<QImage> assetImages(std::span<const PictureRequest> requests);

// The pointing hand over links and flag buttons, with its hot spot at the fingertip: drawn by
// assetImages from handCursorRequest, or at once.
PictureRequest handCursorRequest(qreal devicePixelRatio);
QCursor handCursor(const QImage& drawn);
QCursor handCursor(qreal devicePixelRatio);

// The program's icon, drawn at each size a desktop asks for from 16 to 256 pixels: by
// assetImages from appIconRequests, or at once.
std::vector<PictureRequest> appIconRequests();
QIcon appIcon(std::span<const QImage> drawn);
QIcon appIcon();

}  // namespace kevo
