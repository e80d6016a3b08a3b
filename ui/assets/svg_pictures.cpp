/*
 * Draws SVG pictures from vector, by resource name or, through svgImage, from a given path. Both
 * ways end in render, which knows only device pixels; svgImage sets the ratio on its result, while
 * draw leaves that to its caller.
 */
#include <QPainter>
#include <QSvgRenderer>

#include "ui/assets/picture_source.h"
#include "ui/assets/svg_image.h"

namespace kevo {

namespace {

QString resourcePath(const QString& name) {
    return QStringLiteral(":/assets/") + name + QStringLiteral(".svg");
}

QImage render(QSvgRenderer& renderer, QSize deviceSize) {
    // An SVG that did not load and a size with a zero side both give a null image.
    if (!renderer.isValid() || deviceSize.isEmpty()) {
        return {};
    }
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, which would show wherever the drawing paints
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)));
    return image;
}

}  // namespace

QImage svgImage(const QString& path, QSize logicalSize, qreal devicePixelRatio) {
    QSvgRenderer renderer(path);
    QImage image = render(renderer, pictures::deviceSize(logicalSize, devicePixelRatio));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

namespace pictures {

QSize designSize(const QString& name) {
    const QSvgRenderer renderer(resourcePath(name));
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QImage draw(const QString& name, QSize deviceSize) {
    QSvgRenderer renderer(resourcePath(name));
    return render(renderer, deviceSize);
}

}  // namespace pictures

}  // namespace kevo
