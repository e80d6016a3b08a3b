#pragma once

#include <QColor>
#include <QWidget>

namespace kevo {

// A filled shape of one color drawn in its box; it takes no part in mouse handling.
class FilledShape : public QWidget {
    Q_OBJECT

public:
    enum class Form {
        Circle,      // the smaller side of the box as diameter, centred in it
        RoundedBox,  // the whole box with rounded corners
    };

    FilledShape(Form form, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Form m_form;
    QColor m_color;
};

}  // namespace kevo
