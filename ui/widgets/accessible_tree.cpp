/*
 * Gives marked windows an accessible node whose children are filtered by one visibility rule. The
 * factory, registered as the program or library loads, picks windows by their class info. The node
 * then answers count, lookup and index from the same filtered list, so the three agree. Clickable
 * labels use that rule too, to drop relations to controls kept out.
 */
#include "ui/widgets/accessible_tree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QWidget>

#include "ui/widgets/clickable_label.h"

namespace kevo {

namespace {

constexpr char kHiddenProperty[] = "kevoHiddenFromAssistiveTechnology";
constexpr char kWindowClassInfo[] = "AccessibleWindow";

// A window of KEVO's own as assistive technology sees it: a frame or a dialog, not the filler a
// plain widget is, with only the controls that are seen as its children.
class AccessibleWindow : public QAccessibleWidget {
public:
    AccessibleWindow(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    int childCount() const override { return static_cast<int>(seenChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = seenChildren();
        if (index < 0 || index >= children.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        return static_cast<int>(seenChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // Built afresh on each call, so a label that gains text or a control hidden later changes the
    // indexes at once. With children A, hidden B and C, the count is 2 and C has index 1.
    QList<QWidget*> seenChildren() const {
        QList<QWidget*> seen;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            if (control != nullptr && seenByAssistiveTechnology(*control)) {
                seen.append(control);
            }
        }
        return seen;
    }
};

QAccessibleInterface* accessibleWindow(const QString& /*className*/, QObject* object) {
    auto* window = qobject_cast<QWidget*>(object);
    const QMetaObject& meta = *object->metaObject();
    // The search includes base classes, so a subclass of a marked window is described the same
    // way.
    const int info = meta.indexOfClassInfo(kWindowClassInfo);
    if (window == nullptr || info < 0) {
        // Null lets Qt go on to other factories and its own default.
        return nullptr;
    }
    const bool dialog = qstrcmp(meta.classInfo(info).value(), "dialog") == 0;
    return new AccessibleWindow(window, dialog ? QAccessible::Dialog : QAccessible::Window);
}

// Before any window exists, so that no window is ever described another way.
void installAccessibleWindow() {
    QAccessible::installFactory(accessibleWindow);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleWindow)

}  // namespace

void hideFromAssistiveTechnology(QWidget& control) {
    control.setProperty(kHiddenProperty, true);
}

bool seenByAssistiveTechnology(const QWidget& control) {
    // A dialog parented to a window is among its children, yet is a top-level window itself. A
    // property never set reads as false.
    if (control.isWindow() || control.property(kHiddenProperty).toBool()) {
        return false;
    }
    const auto* label = qobject_cast<const ClickableLabel*>(&control);
    return label == nullptr || label->role() != ClickableLabel::Role::Plain ||
           !label->text().isEmpty();
}

}  // namespace kevo
