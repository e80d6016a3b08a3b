#pragma once

#include <QLineEdit>

namespace kevo {

// A line of text in a box without a frame. Read-only, assistive technology sees it so too: a text
// that can be read and selected, not edited.
class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);
};

}  // namespace kevo
