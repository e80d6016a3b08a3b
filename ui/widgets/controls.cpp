#include "ui/widgets/controls.h"

#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>

#include "ui/assets/assets.h"
#include "ui/twips.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/filled_shape.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/window_drag.h"

namespace kevo {

namespace {

constexpr int kLineThicknessPixels = 1;

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

void setColor(QWidget& control, QPalette::ColorRole role, QColor color) {
    QPalette palette = control.palette();
    palette.setColor(role, color);
    control.setPalette(palette);
}

QColor colorOf(const ControlRow& row) {
    return row.color ? QColor(*row.color) : QColor();
}

QWidget* makeLabel(const ControlRow& row, QWidget& window) {
    auto* label = new ClickableLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setFont(designedFont(row.points, row.bold, row.italic));
    label->setText(row.text != nullptr ? QString::fromUtf8(row.text) : latin1(row.name));
    return label;
}

QWidget* makeTextBox(const ControlRow& row, QWidget& window) {
    auto* box = new QLineEdit(&window);
    box->setFrame(false);
    box->setTextMargins(0, 0, 0, 0);
    setColor(*box, QPalette::Base, colorOf(row));
    setColor(*box, QPalette::Text, Qt::black);
    return box;
}

QWidget* makeFrame(QWidget& window) {
    auto* frame = new QFrame(&window);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(kLineThicknessPixels);
    return frame;
}

QWidget* makeRule(const ControlRow& row, QWidget& window) {
    auto* rule = new QWidget(&window);
    rule->setAutoFillBackground(true);
    setColor(*rule, QPalette::Window, colorOf(row));
    return rule;
}

QWidget* makeControl(const ControlRow& row, QWidget& window) {
    switch (row.kind) {
        case ControlKind::Picture:
            return new ClickableLabel(&window);
        case ControlKind::HiddenPicture: {
            auto* picture = new ClickableLabel(&window);
            picture->hide();
            return picture;
        }
        case ControlKind::PictureBox:
            return new PictureBox(&window);
        case ControlKind::Label:
            return makeLabel(row, window);
        case ControlKind::Circle:
            return new FilledShape(FilledShape::Form::Circle, colorOf(row), &window);
        case ControlKind::RoundedBox:
            return new FilledShape(FilledShape::Form::RoundedBox, colorOf(row), &window);
        case ControlKind::TextBox:
            return makeTextBox(row, window);
        case ControlKind::Frame:
            return makeFrame(window);
        case ControlKind::Rule:
            return makeRule(row, window);
    }
    Q_UNREACHABLE();
}

void place(QWidget& control, const ControlRow& row) {
    if (row.kind == ControlKind::Rule) {
        control.setGeometry(QRect(twipsToPixels(row.left, row.top),
                                  QSize(twipsToPixels(row.width), kLineThicknessPixels)));
    } else if (row.width == kAutoSize) {
        control.move(twipsToPixels(row.left, row.top));
        control.adjustSize();
    } else {
        control.setGeometry(twipsRectToPixels(row.left, row.top, row.width, row.height));
    }
}

}  // namespace

Controls::Controls(std::span<const ControlRow> rows, QWidget& window) : m_rows(rows) {
    m_widgets.reserve(rows.size());
    for (const ControlRow& row : rows) {
        QWidget* control = makeControl(row, window);
        control->setObjectName(latin1(row.name));
        if (row.color && (row.kind == ControlKind::Label || row.kind == ControlKind::Frame)) {
            setColor(*control, QPalette::WindowText, *row.color);
        }
        if (!takesTheMouse(row.kind)) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (row.press != Press::None) {
            // A picture that sinks is a button, to the keyboard and to assistive technology.
            auto* button = qobject_cast<ClickableLabel*>(control);
            button->setRole(ClickableLabel::Role::Button);
            button->setFocusPolicy(Qt::TabFocus);
        }
        place(*control, row);
        m_widgets.push_back(control);
    }
}

QWidget& Controls::widget(std::string_view name) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name == name) {
            return *m_widgets[row];
        }
    }
    qFatal("no control is named %.*s", static_cast<int>(name.size()), name.data());
}

void Controls::drawPictures(qreal devicePixelRatio, const PictureFinish& finish) const {
    const QCursor hand = handCursor(devicePixelRatio);
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const ControlRow& control = m_rows[row];
        if (control.hand) {
            m_widgets[row]->setCursor(hand);
        }
        if (control.picture == nullptr) {
            continue;
        }
        QImage picture =
            assetImage(latin1(control.picture), twipsSizeToPixels(control.width, control.height),
                       devicePixelRatio);
        if (finish) {
            picture = finish(control, picture);
        }
        if (auto* box = qobject_cast<PictureBox*>(m_widgets[row])) {
            box->setPicture(picture);
        } else {
            qobject_cast<ClickableLabel*>(m_widgets[row])->setPixmap(QPixmap::fromImage(picture));
        }
    }
}

void Controls::attachDrags(WindowDrag& drag) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].drags) {
            drag.attach(*qobject_cast<ClickableLabel*>(m_widgets[row]));
        }
    }
}

void Controls::attachPressFeedback(const FaceTest& onFace) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const ControlRow& control = m_rows[row];
        if (control.press == Press::None) {
            continue;
        }
        auto* button = qobject_cast<ClickableLabel*>(m_widgets[row]);
        auto* box = qobject_cast<PictureBox*>(button);
        const bool faceOnly = control.press == Press::SinksOnFace;
        QObject::connect(button, &ClickableLabel::pressed, button,
                         [button, box, faceOnly, onFace](QPointF position) {
                             if (faceOnly && !onFace(*box, position)) {
                                 return;
                             }
                             const double top = pixelsToTwips(button->y()) + kPressTravelTwips;
                             button->move(button->x(), twipsToPixels(top));
                         });
        // The button that took the press gets the release, also when the pointer has left it.
        const int designedTop = twipsToPixels(control.top);
        QObject::connect(button, &ClickableLabel::released, button,
                         [button, designedTop] { button->move(button->x(), designedTop); });
    }
}

}  // namespace kevo
