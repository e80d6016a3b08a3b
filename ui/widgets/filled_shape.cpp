#include "ui/widgets/filled_shape.h"

#include <QPainter>

#include <algorithm>

namespace kevo {

namespace {

// The corner radius of a rounded box as a share of its smaller side, about what the designed
// shape control draws.
constexpr qreal kCornerRadiusShare = 1.0 / 6.0;

}  // namespace

FilledShape::FilledShape(Form form, QColor color, QWidget* parent)
    : QWidget(parent), m_form(form), m_color(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FilledShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const QRectF box = rect();
    const qreal side = std::min(box.width(), box.height());
    if (m_form == Form::Circle) {
        QRectF circle(0, 0, side, side);
        circle.moveCenter(box.center());
        painter.drawEllipse(circle);
    } else {
        const qreal radius = side * kCornerRadiusShare;
        painter.drawRoundedRect(box, radius, radius);
    }
}

}  // namespace kevo
