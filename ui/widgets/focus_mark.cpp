#include "ui/widgets/focus_mark.h"

#include <QColor>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace kevo {

namespace {

// The ring lies just outside the control, on whole pixels so that its straight edges stay sharp
// at every whole scale factor; its corners are rounded like the window's.
constexpr int kRingPixels = 2;
constexpr qreal kOuterRadius = 4.0;
constexpr qreal kInnerRadius = 2.0;
// The warm amber of the title strip's glow, bright on the window's grey and on its pictures.
constexpr QRgb kRingColor = qRgb(0xFF, 0xB8, 0x3D);

}  // namespace

FocusMark::FocusMark(QWidget& window) : QWidget(&window) {
    setObjectName(QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMark::watch(QWidget& control) {
    control.installEventFilter(this);
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    auto& control = static_cast<QWidget&>(*watched);
    switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            m_keyboardUsed =
                m_keyboardUsed || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            if (m_keyboardUsed) {
                follow(control);
            }
            break;
        }
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Hide:
            if (control.hasFocus()) {
                hide();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (control.hasFocus() && isVisible()) {
                follow(control);
            }
            break;
        default:
            break;
    }
    return false;
}

void FocusMark::follow(const QWidget& control) {
    setGeometry(control.geometry().adjusted(-kRingPixels, -kRingPixels, kRingPixels, kRingPixels));
    raise();
    show();
}

void FocusMark::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    ring.addRoundedRect(QRectF(rect()), kOuterRadius, kOuterRadius);
    QPainterPath inside;
    inside.addRoundedRect(
        QRectF(rect().adjusted(kRingPixels, kRingPixels, -kRingPixels, -kRingPixels)), kInnerRadius,
        kInnerRadius);
    painter.fillPath(ring.subtracted(inside), QColor(kRingColor));
}

}  // namespace kevo
