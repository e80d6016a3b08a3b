#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/widgets/control_row.h"

namespace kevo {

class PictureBox;
class WindowDrag;

// The controls of one window, made from its table: each a child of the window, named and placed
// by its row, in the order of the rows, so that a later row lies in front of an earlier one.
class Controls {
public:
    // The rows must outlive the controls: they are the window's constant table.
    Controls(std::span<const ControlRow> rows, QWidget& window);

    // The control of that name, as the class the window uses it as. A window looks its controls
    // up once, as it is built; a name no row has, or a control of another class, ends the
    // program there, as the window could not work without it.
    template <typename Control>
    Control& get(std::string_view name) const {
        QWidget& found = widget(name);
        auto* control = qobject_cast<Control*>(&found);
        if (control == nullptr) {
            qFatal("control %s is a %s, not a %s", found.objectName().toUtf8().constData(),
                   found.metaObject()->className(), Control::staticMetaObject.className());
        }
        return *control;
    }

    // The rows' pictures drawn for a screen of that device pixel ratio, one for each row (null
    // for a row that shows none), and the pointing hand. `finish`, where given, may change a
    // picture before its control takes it. Touches no control, so it may run on any thread, also
    // before the controls are made.
    using PictureFinish = std::function<QImage(const ControlRow& row, const QImage& picture)>;
    struct Pictures {
        std::vector<QImage> rows;  // one for each row, in the same order
        QImage hand;
    };
    static Pictures renderPictures(std::span<const ControlRow> rows, qreal devicePixelRatio,
                                   const PictureFinish& finish = {});

    // Gives each control its picture from renderPictures of the same rows, and the pointing hand
    // to the rows that show it.
    void showPictures(const Pictures& pictures) const;

    // Both at once.
    void drawPictures(qreal devicePixelRatio, const PictureFinish& finish = {}) const;

    // Every row that drags the window, attached to the window's drag.
    void attachDrags(WindowDrag& drag) const;

    // Press feedback on every row that sinks. A row that sinks only on its face asks onFace,
    // with the pressed button and the press's position in its own logical pixels.
    using FaceTest = std::function<bool(PictureBox& button, QPointF position)>;
    void attachPressFeedback(const FaceTest& onFace = {}) const;

private:
    QWidget& widget(std::string_view name) const;

    std::span<const ControlRow> m_rows;
    std::vector<QWidget*> m_widgets;  // one for each row, in the same order
};

}  // namespace kevo
