/*
 * Describes a TextBox to assistive technology, passing questions and changes about text, selection
 * and cursor straight to the line edit and keeping no copy of them. A factory registered as the
 * program loads makes the description when Qt asks for one. Offsets count from zero in the box's
 * text, and an end offset is the one just after the last character.
 */
#include "ui/widgets/text_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace kevo {

namespace {

// How far in from its contents' left edge a line edit draws its text.
constexpr int kLineEditTextMarginPixels = 2;

// Qt's own description of a line edit calls every line edit editable, read-only or not.
class AccessibleTextBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleTextBox(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Asked of the box each time, so a later change of read-only shows at once.
        state.readOnly = box().isReadOnly();
        state.editable = !box().isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        // The value is what the box holds; the name and the other kinds come from the base class.
        return kind == QAccessible::Value ? box().text() : QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            // The cast matters: the text interface is the second base, at another address than the
            // object's first, and a void pointer cannot be adjusted afterwards.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, index 0; without it both offsets stay 0.
        if (selectionIndex == 0 && box().hasSelectedText()) {
            *startOffset = box().selectionStart();
            *endOffset = box().selectionEnd();
        }
    }
    int selectionCount() const override { return box().hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        // Replaces the selection there is, as the box can hold no second one.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            box().deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            // The box wants a start and a length: offsets 2 and 5 select 3 characters.
            box().setSelection(startOffset, endOffset - startOffset);
        }
    }

    int cursorPosition() const override { return box().cursorPosition(); }
    void setCursorPosition(int position) override { box().setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override {
        return box().text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box().text().size()); }

    // On the screen, as long as the text is not scrolled.
    QRect characterRect(int offset) const override {
        const QString shown = box().text();
        // The place after the last character holds no character, so it gets an empty rectangle
        // too.
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        const QFontMetrics metrics(box().font());
        const QRect inside = box().contentsRect();
        // With the contents starting at 0 and 12 pixels of text before the character, its left
        // edge is 0 + 2 + 12 = 14.
        const int left = inside.left() + kLineEditTextMarginPixels +
                         metrics.horizontalAdvance(shown.left(offset));
        const QRect character(left, inside.top(), metrics.horizontalAdvance(shown.at(offset)),
                              inside.height());
        return QRect(box().mapToGlobal(character.topLeft()), character.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box().cursorPositionAt(box().mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        // The line edit scrolls to keep its cursor in view, so moving the cursor to the start
        // brings that into sight.
        box().setCursorPosition(startIndex);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // The cast holds because the constructor accepts nothing but a TextBox.
    TextBox& box() const { return *static_cast<TextBox*>(widget()); }
};

QAccessibleInterface* accessibleTextBox(const QString& /*className*/, QObject* object) {
    if (auto* box = qobject_cast<TextBox*>(object)) {
        return new AccessibleTextBox(box);
    }
    // Null leaves objects of other classes to Qt's other factories.
    return nullptr;
}

void installAccessibleTextBox() {
    QAccessible::installFactory(accessibleTextBox);
}
// Runs during static initialization, so the factory is known before main makes its first text box.
Q_CONSTRUCTOR_FUNCTION(installAccessibleTextBox)

}  // namespace

// Out of line, so that a program that makes a text box also takes in how it is described.
TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

}  // namespace kevo
