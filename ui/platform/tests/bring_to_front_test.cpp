/*
 * Shows two top-level windows, puts one away minimised and checks which window is active once
 * bringToFront has run on it. One case expects the window itself, the other the modal dialog it
 * owns.
 */
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include "ui/platform/bring_to_front.h"

namespace kevo {

class BringToFrontTest : public QObject {
    Q_OBJECT

private slots:
    void minimizedWindowComesBackActive();
    void modalDialogOfTheWindowComesFirst();
};

void BringToFrontTest::minimizedWindowComesBackActive() {
    QWidget window;
    QWidget other;
    window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowExposed(&other));
    window.showMinimized();
    other.activateWindow();
    // The other window has to be active first, or the last check could pass on activation left
    // over from show().
    QTRY_COMPARE(QApplication::activeWindow(), &other);

    bringToFront(window);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

void BringToFrontTest::modalDialogOfTheWindowComesFirst() {
    QWidget window;
    QWidget other;
    window.show();
    other.show();
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog) && QTest::qWaitForWindowExposed(&other));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    window.showMinimized();

    bringToFront(window);
    QVERIFY(!window.isMinimized());
    // Activation arrives through events, so the check waits for it.
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
}

}  // namespace kevo

QTEST_MAIN(kevo::BringToFrontTest)
#include "bring_to_front_test.moc"
