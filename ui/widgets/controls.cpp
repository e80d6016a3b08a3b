/*
 * Builds a window's child widgets from a table of rows and keeps them in a vector parallel to that
 * table, so one index finds both a row's data and its widget. The constructor chooses the widget
 * for a row's kind, gives it its color, mouse and keyboard traits, and places it. Pictures are
 * drawn apart from the widgets, as images indexed by row, and showPictures hands them over later.
 * Dragging and press feedback are connected afterwards, by the same index.
 */
#include "ui/widgets/controls.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QPixmap>

#include "ui/assets/assets.h"
#include "ui/twips.h"
#include "ui/widgets/accessible_tree.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/filled_shape.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/window_drag.h"

namespace kevo {

namespace {

// The border of a Frame and also the height of a Rule, whatever height the rule's row gives.
constexpr int kLineThicknessPixels = 1;

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// palette() gives the current palette, so the other roles keep their colors when the changed copy
// is set back.
void setColor(QWidget& control, QPalette::ColorRole role, QColor color) {
    QPalette palette = control.palette();
    palette.setColor(role, color);
    control.setPalette(palette);
}

QColor colorOf(const ControlRow& row) {
    return row.color ? QColor(*row.color) : QColor();
}

// A shape or a line: nothing for a user to read or work.
bool onlyDraws(ControlKind kind) {
    return kind == ControlKind::Circle || kind == ControlKind::RoundedBox ||
           kind == ControlKind::Frame || kind == ControlKind::Rule;
}

QWidget* makeLabel(const ControlRow& row, QWidget& window) {
    auto* label = new ClickableLabel(&window);
    // With the default detection a caption that looks like HTML would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(designedFont(row.points, row.bold, row.italic));
    // A row without a text shows its own name; an empty text that is not null stays empty.
    label->setText(row.text != nullptr ? QString::fromUtf8(row.text) : latin1(row.name));
    return label;
}

QWidget* makeTextBox(const ControlRow& row, QWidget& window) {
    auto* box = new TextBox(&window);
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
    // A plain child widget does not paint its Window color unless this is on, and the rule would
    // not be seen.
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
            // A child hidden explicitly stays hidden when its window is shown, until it is shown
            // itself.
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
    // A kind without a case above would land here, which is undefined behavior in a release build,
    // so a new kind needs its own case.
    Q_UNREACHABLE();
}

void place(QWidget& control, const ControlRow& row) {
    if (row.kind == ControlKind::Rule) {
        control.setGeometry(QRect(twipsToPixels(row.left, row.top),
                                  QSize(twipsToPixels(row.width), kLineThicknessPixels)));
    } else if (row.width == kAutoSize) {
        control.move(twipsToPixels(row.left, row.top));
        // Sizes the label from its contents, so its text and font must be set before place is
        // called.
        control.adjustSize();
    } else {
        control.setGeometry(twipsRectToPixels(row.left, row.top, row.width, row.height));
    }
}

}  // namespace

Controls::Controls(std::span<const ControlRow> rows, QWidget& window) : m_rows(rows) {
    m_widgets.reserve(rows.size());
    for (const ControlRow& row : rows) {
        // The window, as parent, owns the control; m_widgets only points to it.
        QWidget* control = makeControl(row, window);
        control->setObjectName(latin1(row.name));
        // The other kinds that use a color took it when they were made; these two draw their text
        // or border in WindowText.
        if (row.color && (row.kind == ControlKind::Label || row.kind == ControlKind::Frame)) {
            setColor(*control, QPalette::WindowText, *row.color);
        }
        // Mouse events then go to whatever lies beneath the control, as if it were not there.
        if (!takesTheMouse(row.kind)) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (onlyDraws(row.kind)) {
            hideFromAssistiveTechnology(*control);
        }
        if (row.press != Press::None) {
            // A picture that sinks is a button, to the keyboard and to assistive technology.
            auto* button = qobject_cast<ClickableLabel*>(control);
            // The cast succeeds for labels, pictures and picture boxes, so only rows of those
            // kinds may have a press.
            button->setRole(ClickableLabel::Role::Button);
            // Tab reaches the button, but a click leaves the focus where it was.
            button->setFocusPolicy(Qt::TabFocus);
        }
        place(*control, row);
        m_widgets.push_back(control);
    }
}

// Compares the rows in order, so the first of two rows with the same name is the one found.
QWidget& Controls::widget(std::string_view name) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name == name) {
            return *m_widgets[row];
        }
    }
    // The length is passed along because a string_view need not end in a null character.
    qFatal("no control is named %.*s", static_cast<int>(name.size()), name.data());
}

Controls::Pictures Controls::renderPictures(std::span<const ControlRow> rows,
                                            qreal devicePixelRatio, const PictureFinish& finish) {
    // The hand first, then the picture of each row that shows one, all drawn side by side.
    std::vector<PictureRequest> requests{handCursorRequest(devicePixelRatio)};
    for (const ControlRow& row : rows) {
        if (row.picture != nullptr) {
            requests.push_back(
                {latin1(row.picture), twipsSizeToPixels(row.width, row.height), devicePixelRatio});
        }
    }
    // The loop below relies on one image for each request, in the order of the requests. With
    // pictures in rows 0 and 2 of three, drawn holds the hand, row 0 and row 2, and pictures.rows
    // becomes row 0, a null image, row 2.
    std::vector<QImage> drawn = assetImages(requests);
    Pictures pictures{{}, drawn.front()};
    pictures.rows.reserve(rows.size());
    auto next = drawn.begin() + 1;
    for (const ControlRow& row : rows) {
        if (row.picture == nullptr) {
            // The null image keeps later pictures at the index of their own row; next stays put,
            // as nothing was requested here.
            pictures.rows.emplace_back();
            continue;
        }
        pictures.rows.push_back(finish ? finish(row, *next) : *next);
        ++next;
    }
    return pictures;
}

void Controls::showPictures(const Pictures& pictures) const {
    const QCursor hand = handCursor(pictures.hand);
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].hand) {
            m_widgets[row]->setCursor(hand);
        }
        if (m_rows[row].picture == nullptr) {
            continue;
        }
        const QImage& picture = pictures.rows[row];
        // A PictureBox is a ClickableLabel too, so it is tried first: setPixmap alone would show
        // the picture but leave pointColor nothing to read.
        if (auto* box = qobject_cast<PictureBox*>(m_widgets[row])) {
            box->setPicture(picture);
        } else {
            qobject_cast<ClickableLabel*>(m_widgets[row])->setPixmap(QPixmap::fromImage(picture));
        }
    }
}

void Controls::drawPictures(qreal devicePixelRatio, const PictureFinish& finish) const {
    showPictures(renderPictures(m_rows, devicePixelRatio, finish));
}

void Controls::attachDrags(WindowDrag& drag) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].drags) {
            // The connections call back into drag, so it has to last as long as these controls can
            // send presses.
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
        // Null for a plain ClickableLabel. It is used only for SinksOnFace, so such a row must be
        // a PictureBox and its caller must pass an onFace.
        auto* box = qobject_cast<PictureBox*>(button);
        const bool faceOnly = control.press == Press::SinksOnFace;
        QObject::connect(button, &ClickableLabel::pressed, button,
                         [button, box, faceOnly, onFace](QPointF position) {
                             if (faceOnly && !onFace(*box, position)) {
                                 return;
                             }
                             // The travel is added in twips and the sum is then converted to whole
                             // pixels.
                             const double top = pixelsToTwips(button->y()) + kPressTravelTwips;
                             button->move(button->x(), twipsToPixels(top));
                         });
        // The button that took the press gets the release, also when the pointer has left it.
        const int designedTop = twipsToPixels(control.top);
        // Goes back to the row's own top instead of undoing the travel, so rounding cannot add up
        // over many presses, and a release after a press that missed the face moves nothing.
        QObject::connect(button, &ClickableLabel::released, button,
                         [button, designedTop] { button->move(button->x(), designedTop); });
    }
}

}  // namespace kevo
