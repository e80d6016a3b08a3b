#include "ui/widgets/focus_mark.h"

#include <QColor>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/accessible_tree.h"

namespace kevo {

namespace {

// The ring lies on whole pixels so that its straight edges stay sharp at every whole scale
// factor; its corners are rounded like the window's. Above and below it hugs the control, since
// the lamps stand two pixels apart and the ring must leave a pixel free before the next one;
// beside it, it leaves air to what stands there: a lamp's caption starts a pixel or two after the
// lamp, and the caption's last letter may reach its edge, where the ring's rounded corner comes
// closest.
constexpr int kRingPixels = 1;
constexpr int kSideAirPixels = 3;
constexpr qreal kOuterRadius = 3.0;
constexpr qreal kInnerRadius = 2.0;
// The warm amber of the title strip's glow, bright on the window's grey and on its pictures.
constexpr QRgb kRingColor = qRgb(0xFF, 0xB8, 0x3D);

}  // namespace

FocusMark::FocusMark(QWidget& window) : QWidget(&window) {
    setObjectName(QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Assistive technology is told where the focus is by the focus itself.
    hideFromAssistiveTechnology(*this);
    hide();
}

void FocusMark::watch(QWidget& control, const QWidget* companion) {
    control.installEventFilter(this);
    if (companion != nullptr) {
        m_companions.insert(&control, companion);
    }
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    auto& control = static_cast<QWidget&>(*watched);
    switch (event->type()) {
        case QEvent::FocusIn: {
            // A dialog, as it shows, tells the control that will take the focus as if Tab gave
            // it, before it has it; that is no move of the keyboard.
            if (!control.hasFocus()) {
                break;
            }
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
    QRect around = control.geometry();
    if (const QWidget* companion = m_companions.value(&control)) {
        around = around.united(companion->geometry());
    }
    constexpr int kSide = kSideAirPixels + kRingPixels;
    setGeometry(around.adjusted(-kSide, -kRingPixels, kSide, kRingPixels));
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
