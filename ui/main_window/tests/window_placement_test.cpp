/*
 * Checks where windows land on a desktop of two screens side by side. The clamping function is
 * tried on plain rectangles, while the other two tests show a real main window and read its
 * position, or the About card's, back from Qt. Both first set the pointer, since the window opens
 * on the screen that holds it, and each builds a window of its own over the folders and services
 * that the whole run shares. If the expected screens are missing, the first check fails and Qt
 * Test runs none of the others.
 */
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

#include "ui/main_window/main_window.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"
#include "ui/widgets/screen_place.h"

namespace kevo {

namespace {

// The screens of two_screens.json: 800 x 600 pixels at 200 %, and beside it on the right a
// large one at 100 %.
const QRect kSmall(0, 0, 400, 300);
// Starts at 400, the small screen's width in logical pixels, and ends before x = 400 + 1920 =
// 2320, the edge the card rows below count from.
const QRect kLarge(400, 0, 1920, 1080);
// The windows' sizes: 7515 x 4365 and 4455 x 3135 twips at 15 twips to the pixel.
const QSize kWindowSize(501, 291);
const QSize kCardSize(297, 209);
// Where the card opens from the window's top-left corner: 1500 and 400 twips.
const QPoint kCardOffset(100, 27);

}  // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keptInside_data();
    void keptInside();
    void windowOpensInTheMiddleOfThePointersScreen_data();
    void windowOpensInTheMiddleOfThePointersScreen();
    void aboutCardStaysOnTheScreen_data();
    void aboutCardStaysOnTheScreen();

private:
    std::unique_ptr<MainWindow> startWindow();

    QTemporaryDir m_programFolder;
    QTemporaryDir m_userFolder;
    FakePlatformServices m_services;
};

void WindowPlacementTest::initTestCase() {
    QVERIFY(m_programFolder.isValid() && m_userFolder.isValid());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    QVERIFY2(screens.contains(kSmall) && screens.contains(kLarge),
             "the test runs on the offscreen platform's screens of two_screens.json");
}

std::unique_ptr<MainWindow> WindowPlacementTest::startWindow() {
    return std::make_unique<MainWindow>(m_services, systemPath(m_programFolder.path()),
                                        systemPath(m_userFolder.path()));
}

void WindowPlacementTest::keptInside_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("expected");
    // Covers x from 100 up to 900 and y from 50 up to 650, and must match the rectangle in
    // keptInside(). A window at 700 of width 300 would end at 1000, so it moves left by 100 to
    // 600.
    const QRect area(100, 50, 800, 600);
    QTest::newRow("inside stays") << QRect(200, 100, 300, 200) << QRect(200, 100, 300, 200);
    QTest::newRow("past the left and top edges")
        << QRect(40, 0, 300, 200) << QRect(100, 50, 300, 200);
    QTest::newRow("past the right and bottom edges")
        << QRect(700, 500, 300, 200) << QRect(600, 450, 300, 200);
    // 600 + 300 is exactly 900: a comparison one pixel too strict would move this window.
    QTest::newRow("just fits at the far corner")
        << QRect(600, 450, 300, 200) << QRect(600, 450, 300, 200);
    // The title strip, by which it is dragged, stays in reach.
    QTest::newRow("wider than the area")
        << QRect(-102, 100, 1002, 200) << QRect(100, 100, 1002, 200);
    QTest::newRow("taller than the area") << QRect(200, 300, 300, 700) << QRect(200, 50, 300, 700);
}

void WindowPlacementTest::keptInside() {
    QFETCH(QRect, window);
    QFETCH(QRect, expected);
    // Qualified because the test slot of the same name hides the free function here.
    QCOMPARE(kevo::keptInside(window, QRect(100, 50, 800, 600)), expected);
}

void WindowPlacementTest::windowOpensInTheMiddleOfThePointersScreen_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<QRect>("screen");
    // Wider than the small screen: it keeps its left edge, and its title strip, on it.
    QTest::newRow("small screen at 200 %")
        << QPoint(100, 100) << QPoint(0, (300 - 291) / 2) << kSmall;
    // Halves are dropped: 1419 / 2 gives 709, so x is 1109, and 789 / 2 gives 394.
    QTest::newRow("large screen") << QPoint(1000, 900)
                                  << QPoint(400 + (1920 - 501) / 2, (1080 - 291) / 2) << kLarge;
}

void WindowPlacementTest::windowOpensInTheMiddleOfThePointersScreen() {
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, expected);
    QFETCH(QRect, screen);
    // Set before the window is built, so that its placement sees this pointer.
    QCursor::setPos(pointer);
    const std::unique_ptr<MainWindow> window = startWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), kWindowSize);
    QCOMPARE(window->pos(), expected);
    QCOMPARE(window->screen()->geometry(), screen);
}

void WindowPlacementTest::aboutCardStaysOnTheScreen_data() {
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<QPoint>("expected");
    const QPoint middle(1000, 400);
    QTest::newRow("room for it") << middle << middle + kCardOffset;
    // Dragged partly off the screen's bottom right corner: the card keeps to the screen.
    QTest::newRow("window partly off the screen")
        << QPoint(2320 - 150, 1080 - 80)
        << QPoint(2320 - kCardSize.width(), 1080 - kCardSize.height());
    // Unmoved, the card would open at (200, 427), left of the large screen and below the small
    // one's 300 rows. Only x has to change, to 400.
    QTest::newRow("window partly off the left edge")
        << QPoint(400 - 300, 400) << QPoint(400, 400 + kCardOffset.y());
}

void WindowPlacementTest::aboutCardStaysOnTheScreen() {
    QFETCH(QPoint, windowAt);
    QFETCH(QPoint, expected);
    QCursor::setPos(kLarge.center());
    const std::unique_ptr<MainWindow> window = startWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->move(windowAt);
    // The move may take effect later; the click waits for it, or the card could be placed from the
    // old position.
    QTRY_COMPARE(window->pos(), windowAt);
    // The About button's oval, in the middle of Picture6 at 6120, 2640, 960 x 645 twips.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(440, 197));
    QWidget* card = nullptr;
    // Looked up afresh on each try, because the card may not exist until the click is handled.
    QTRY_VERIFY((card = window->findChild<QWidget*>(QStringLiteral("Form2"))) != nullptr &&
                card->isVisible());
    QCOMPARE(card->size(), kCardSize);
    QCOMPARE(card->pos(), expected);
    card->close();
}

}  // namespace kevo

QTEST_MAIN(kevo::WindowPlacementTest)
#include "window_placement_test.moc"
