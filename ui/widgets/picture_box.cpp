/*
 * Shows a picture and keeps its QImage beside the label's pixmap, so that a point in twips can be
 * mapped to a device pixel and read.
 */
#include "ui/widgets/picture_box.h"

#include <QPixmap>

#include <cmath>

#include "ui/twips.h"

namespace kevo {

void PictureBox::setPicture(const QImage& picture) {
    m_picture = picture;
    setPixmap(QPixmap::fromImage(picture));
}

std::optional<QRgb> PictureBox::pointColor(QPoint twips) const {
    const double ratio = m_picture.devicePixelRatio();
    // Floor sends a slightly negative point to -1, outside the picture; a bare cast would give 0.
    const QPoint pixel(static_cast<int>(std::floor(twips.x() * ratio / kTwipsPerPixel)),
                       static_cast<int>(std::floor(twips.y() * ratio / kTwipsPerPixel)));
    if (!m_picture.valid(pixel)) {
        return std::nullopt;
    }
    return m_picture.pixel(pixel);
}

}  // namespace kevo
