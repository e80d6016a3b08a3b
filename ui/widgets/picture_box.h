#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <optional>

#include "ui/widgets/clickable_label.h"

namespace kevo {

// A clickable picture that keeps its picture, so the color under a press can be read back.
class PictureBox : public ClickableLabel {
    Q_OBJECT

public:
    using ClickableLabel::ClickableLabel;

    // The picture carries its device pixel ratio and is shown at its logical size.
    void setPicture(const QImage& picture);

    // The color of the picture at a point of the box given in twips; none outside the picture.
    std::optional<QRgb> pointColor(QPoint twips) const;

private:
    QImage m_picture;
};

}  // namespace kevo
