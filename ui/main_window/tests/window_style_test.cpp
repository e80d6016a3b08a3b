#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include "ui/main_window/main_window.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

// The window as Windows holds it: a popup without any frame, caption or frame buttons of the
// system's, yet with the window menu and minimising, which the task bar's button, Win+M, Win+D
// and Alt+Space need; cut to its own shape.
class WindowStyleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void styles_data();
    void styles();
    void keepsItsShapeAndSize();

private:
    HWND handle() const { return reinterpret_cast<HWND>(m_window->winId()); }

    QTemporaryDir m_programFolder;
    QTemporaryDir m_userFolder;
    FakePlatformServices m_services;
    std::unique_ptr<MainWindow> m_window;
};

void WindowStyleTest::initTestCase() {
    QVERIFY(m_programFolder.isValid() && m_userFolder.isValid());
    m_window = std::make_unique<MainWindow>(m_services, systemPath(m_programFolder.path()),
                                            systemPath(m_userFolder.path()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void WindowStyleTest::cleanupTestCase() {
    m_window.reset();
}

void WindowStyleTest::styles_data() {
    QTest::addColumn<qulonglong>("style");
    QTest::addColumn<bool>("present");
    QTest::newRow("popup") << qulonglong{WS_POPUP} << true;
    QTest::newRow("window menu") << qulonglong{WS_SYSMENU} << true;
    QTest::newRow("minimise") << qulonglong{WS_MINIMIZEBOX} << true;
    QTest::newRow("no caption") << qulonglong{WS_CAPTION} << false;
    QTest::newRow("no border") << qulonglong{WS_BORDER} << false;
    QTest::newRow("no resizing frame") << qulonglong{WS_THICKFRAME} << false;
    QTest::newRow("no maximise") << qulonglong{WS_MAXIMIZEBOX} << false;
}

void WindowStyleTest::styles() {
    QFETCH(qulonglong, style);
    QFETCH(bool, present);
    const auto styles = static_cast<qulonglong>(GetWindowLongPtrW(handle(), GWL_STYLE));
    QCOMPARE(styles & style, present ? style : qulonglong{0});
}

void WindowStyleTest::keepsItsShapeAndSize() {
    RECT bounds{};
    QVERIFY(GetWindowRect(handle(), &bounds));
    // 7515 x 4365 twips at 15 twips to the pixel, with no frame around it.
    QCOMPARE(QSize(bounds.right - bounds.left, bounds.bottom - bounds.top) /
                 m_window->devicePixelRatioF(),
             QSize(501, 291));
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(handle(), shape);
    DeleteObject(shape);
    QCOMPARE(kind, COMPLEXREGION);
}

}  // namespace kevo

QTEST_MAIN(kevo::WindowStyleTest)
#include "window_style_test.moc"
