#include "ui/widgets/clickable_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

#include "ui/widgets/accessible_tree.h"

namespace kevo {

namespace {

bool canClick(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}

bool pressesTheLabel(const QKeyEvent& event) {
    const int key = event.key();
    // The keypad's Enter comes with the keypad's modifier.
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

// What assistive technology sees of a clickable label: a picture or text as the label's role
// has it, a button, or a check box with its checked state; named by its accessible name, else
// by the label that names it (its buddy), else by its tool tip.
class AccessibleClickableLabel : public QAccessibleWidget {
public:
    explicit AccessibleClickableLabel(ClickableLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override {
        switch (label().role()) {
            case ClickableLabel::Role::Plain:
                return label().text().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
            case ClickableLabel::Role::Button:
                return QAccessible::Button;
            case ClickableLabel::Role::CheckBox:
                return QAccessible::CheckBox;
            case ClickableLabel::Role::Link:
                return QAccessible::Link;
        }
        Q_UNREACHABLE();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (label().role() == ClickableLabel::Role::CheckBox) {
            state.checkable = true;
            state.checked = label().isChecked();
        }
        if (!label().isAvailable()) {
            state.disabled = true;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            // A text of several lines is read as one.
            text = shownText() ? label().text().simplified() : label().toolTip();
        }
        return text;
    }

    // A caption that names the label is kept out of the tree; it is no relation to tell of.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related =
            QAccessibleWidget::relations(match);
        related.removeIf([](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
            auto* other = qobject_cast<QWidget*>(relation.first->object());
            return other != nullptr && !seenByAssistiveTechnology(*other);
        });
        return related;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (const QString action = ownAction(); !action.isEmpty() && label().isAvailable()) {
            names.prepend(action);
        }
        return names;
    }

    void doAction(const QString& actionName) override {
        if (!ownAction().isEmpty() && actionName == ownAction()) {
            label().pressAndClick();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    ClickableLabel& label() const { return *static_cast<ClickableLabel*>(widget()); }

    // A text or a link is named by what it shows; a button or a check box by its tool tip.
    bool shownText() const {
        return label().role() == ClickableLabel::Role::Plain ||
               label().role() == ClickableLabel::Role::Link;
    }

    QString ownAction() const {
        switch (label().role()) {
            case ClickableLabel::Role::Plain:
                return {};
            case ClickableLabel::Role::Button:
            case ClickableLabel::Role::Link:
                return QAccessibleActionInterface::pressAction();
            case ClickableLabel::Role::CheckBox:
                return QAccessibleActionInterface::toggleAction();
        }
        Q_UNREACHABLE();
    }
};

QAccessibleInterface* accessibleClickableLabel(const QString& /*className*/, QObject* object) {
    if (auto* label = qobject_cast<ClickableLabel*>(object)) {
        return new AccessibleClickableLabel(label);
    }
    return nullptr;
}

// Before any window exists, so that no label is ever described another way.
void installAccessibleClickableLabel() {
    QAccessible::installFactory(accessibleClickableLabel);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleClickableLabel)

void tellStateChange(QObject* label, void (*mark)(QAccessible::State&)) {
    QAccessible::State changed;
    mark(changed);
    QAccessibleStateChangeEvent event(label, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void ClickableLabel::setRole(Role role) {
    m_role = role;
}

void ClickableLabel::setChecked(bool checked) {
    if (checked == m_checked) {
        return;
    }
    m_checked = checked;
    tellStateChange(this, [](QAccessible::State& state) { state.checked = true; });
}

void ClickableLabel::setAvailable(bool available) {
    if (available == m_available) {
        return;
    }
    m_available = available;
    tellStateChange(this, [](QAccessible::State& state) { state.disabled = true; });
}

void ClickableLabel::pressAndClick() {
    pressAtCentre();
    releaseAndClick();
}

// Whatever a press at the centre starts (a button sinking, the big buttons' face test) then runs
// as for the mouse.
void ClickableLabel::pressAtCentre() {
    emit pressed(QRectF(rect()).center(), Qt::NoButton);
}

void ClickableLabel::releaseAndClick() {
    emit released();
    if (m_available) {
        emit clicked();
    }
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_held = true;
    m_clickArmed = canClick(event->button());
    emit pressed(event->position(), event->button());
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (m_held) {
        emit moved(event->position());
    }
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click =
        m_clickArmed && canClick(event->button()) && rect().contains(event->position().toPoint());
    m_clickArmed = false;
    if (event->buttons() == Qt::NoButton) {
        m_held = false;
    }
    emit released();
    if (click && m_available) {
        emit clicked();
    }
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Depending on the platform the second press of a double click arrives as a press followed
    // by this event, or as this event alone; either way it sinks the button but clicks nothing.
    m_clickArmed = false;
    if (!m_held) {
        m_held = true;
        emit pressed(event->position(), event->button());
    }
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    if (!pressesTheLabel(*event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_heldKey == 0 && !event->isAutoRepeat()) {
        m_heldKey = event->key();
        pressAtCentre();
    }
}

void ClickableLabel::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != m_heldKey || event->isAutoRepeat()) {
        QLabel::keyReleaseEvent(event);
        return;
    }
    event->accept();
    m_heldKey = 0;
    releaseAndClick();
}

void ClickableLabel::focusOutEvent(QFocusEvent* event) {
    // A key let go elsewhere clicks nothing, but the press ends.
    if (m_heldKey != 0) {
        m_heldKey = 0;
        emit released();
    }
    QLabel::focusOutEvent(event);
}

}  // namespace kevo
