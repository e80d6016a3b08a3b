#include <QColor>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/main_window/main_window.h"
#include "ui/main_window/window_shape.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {
namespace {

// As designed: a window of 501 x 291 pixels with corner ellipses of 40 x 40, at 100 %.
constexpr QSize kWindowSize{501, 291};
constexpr int kCornerDiameter = 40;
// The title strip Image31: 7500 x 465 twips, 500 x 31 pixels.
constexpr int kStripWidth = 500;
constexpr int kStripHeight = 31;
constexpr QRgb kWindowGrey = qRgb(77, 73, 72);
// The band at the window's edge continues the strip beside it: no channel differs more.
constexpr int kStripShadeTolerance = 12;

int nearest(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

// Where the corner ellipse, grown to the screen's pixels, enters a row, counted from the
// window's edge: the ideal circle met at the row's middle.
double idealEntry(double radius, int row) {
    const double height = radius - (row + 0.5);
    return radius - std::sqrt(std::max(radius * radius - height * height, 0.0));
}

// How many pixels of the row, from the left or the right edge, lie outside the shape.
int outsideFromEdge(const QRegion& shape, int width, int row, bool fromRight) {
    for (int count = 0; count < width; ++count) {
        if (shape.contains(QPoint(fromRight ? width - 1 - count : count, row))) {
            return count;
        }
    }
    return width;
}

int largestChannelDifference(QRgb one, QRgb other) {
    return std::max({std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                     std::abs(qBlue(one) - qBlue(other))});
}

}  // namespace

class WindowShapeTest : public QObject {
    Q_OBJECT

private slots:
    void cornersFollowTheEllipseInTheScreensPixels_data();
    void cornersFollowTheEllipseInTheScreensPixels();
    void titleStripReachesTheRightEdge();
};

void WindowShapeTest::cornersFollowTheEllipseInTheScreensPixels_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        QTest::addRow("%g", ratio) << ratio;
    }
}

// The shape cut in the screen's own pixels: each corner row starts within a pixel of where the
// design's 40-pixel ellipse, grown by the pixel ratio, enters it, so the corners are as smooth at
// 200 % as at 100 %; between the corners the window is whole.
void WindowShapeTest::cornersFollowTheEllipseInTheScreensPixels() {
    QFETCH(qreal, ratio);

    const QSize size(nearest(kWindowSize.width() * ratio), nearest(kWindowSize.height() * ratio));
    const int diameter = nearest(kCornerDiameter * ratio);
    const double radius = diameter / 2.0;
    const QRegion shape = roundedWindowRegion(size, diameter);
    QCOMPARE(shape.boundingRect(), QRect(QPoint(0, 0), size));

    for (int row = 0; row < size.height(); ++row) {
        const int fromCorner = std::min(row, size.height() - 1 - row);
        const double ideal = fromCorner < diameter / 2 ? idealEntry(radius, fromCorner) : 0.0;
        for (const bool fromRight : {false, true}) {
            const int entry = outsideFromEdge(shape, size.width(), row, fromRight);
            QVERIFY2(
                std::abs(entry - ideal) <= 1.0,
                qPrintable(QStringLiteral("row %1 from the %2 starts at %3, the ellipse at %4")
                               .arg(row)
                               .arg(fromRight ? QStringLiteral("right") : QStringLiteral("left"))
                               .arg(entry)
                               .arg(ideal)));
            // Nothing is left out further in.
            const int inside = size.width() - 2 * entry;
            QCOMPARE(shape.intersected(QRect(entry, row, inside, 1)),
                     QRegion(entry, row, inside, 1));
        }
    }
}

// Image31 is 15 twips narrower than the window; the window's background carries the strip's dark
// band on to the window's right edge, at every scale (the test also runs at 150 and 200 %).
void WindowShapeTest::titleStripReachesTheRightEdge() {
    QTemporaryDir program;
    QTemporaryDir user;
    FakePlatformServices services;
    MainWindow window(services, systemPath(program.path()), systemPath(user.path()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QWidget* strip = window.findChild<QWidget*>(QStringLiteral("Image31"));
    QVERIFY(strip != nullptr);
    QCOMPARE(strip->geometry(), QRect(0, 0, kStripWidth, kStripHeight));

    const QImage shown = window.grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const int edge = shown.width() - 1;
    const int beside = static_cast<int>(std::floor(kStripWidth * ratio)) - 1;
    QVERIFY(beside < edge);
    // Below the rounded corner, down to the strip's dark last line.
    for (int y = nearest(kCornerDiameter / 2 * ratio); y < nearest((kStripHeight - 1) * ratio);
         ++y) {
        const QRgb atEdge = shown.pixel(edge, y);
        QVERIFY2(
            atEdge != kWindowGrey &&
                largestChannelDifference(atEdge, shown.pixel(beside, y)) <= kStripShadeTolerance,
            qPrintable(QStringLiteral("row %1: %2 at the edge, %3 on the strip")
                           .arg(y)
                           .arg(QColor(atEdge).name())
                           .arg(QColor(shown.pixel(beside, y)).name())));
    }
}

}  // namespace kevo

QTEST_MAIN(kevo::WindowShapeTest)
#include "window_shape_test.moc"
