#include "ui/widgets/accessible_tree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QList>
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
    explicit AccessibleWindow(QWidget* window)
        : QAccessibleWidget(window, qobject_cast<QDialog*>(window) != nullptr
                                        ? QAccessible::Dialog
                                        : QAccessible::Window) {}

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
    if (window != nullptr && object->metaObject()->indexOfClassInfo(kWindowClassInfo) >= 0) {
        return new AccessibleWindow(window);
    }
    return nullptr;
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
    if (control.isWindow() || control.property(kHiddenProperty).toBool()) {
        return false;
    }
    const auto* label = qobject_cast<const ClickableLabel*>(&control);
    return label == nullptr || label->role() != ClickableLabel::Role::Plain ||
           !label->text().isEmpty();
}

}  // namespace kevo
