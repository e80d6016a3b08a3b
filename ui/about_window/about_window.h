#pragma once

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QUrl>

class QLabel;
class QMouseEvent;
class QPaintEvent;
class QPointF;

namespace kevo {

class PlatformServices;

// The About card, Form2: created afresh for each showing and destroyed when closed.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(PlatformServices& services, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void pressControl(QWidget* control, const QMouseEvent& event);
    void moveControl(const QMouseEvent& event);
    void releaseControl(QWidget* control, const QMouseEvent& event);
    void clickControl(QWidget* control);
    void startDrag(const QPointF& pointer);
    void dragTo(const QPointF& pointer);

    PlatformServices& m_services;
    QPixmap m_background;

    // Image1 is the button; Image2 and Image3 are never shown and only hold its two pictures.
    QLabel* m_closeButton = nullptr;
    QLabel* m_closePressed = nullptr;
    QLabel* m_closeRest = nullptr;

    QSet<QWidget*> m_dragHandles;
    QHash<QWidget*, QUrl> m_links;

    // One drag state for the card, whichever of its handles was pressed; twips.
    bool m_dragging = false;
    int m_grabX = 0;
    double m_grabY = 0.0;

    // A click is a press and a release of the same left or right button on the same control.
    QWidget* m_pressedControl = nullptr;
    Qt::MouseButton m_clickButton = Qt::NoButton;
};

}  // namespace kevo
