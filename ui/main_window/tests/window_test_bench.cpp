/*
 * Gives window tests a main window over fresh temporary folders and fake services, driven by mouse
 * clicks at positions looked up by control name. setUp() must come before startWindow(), and that
 * before the calls that reach a control. Where a helper cannot go on it ends the process with
 * qFatal, since a failed QVERIFY would return only from the helper.
 */
#include "ui/main_window/tests/window_test_bench.h"

#include <QFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "ui/main_window/main_window_layout.h"
#include "ui/platform/system_path.h"

namespace kevo {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WindowTestBench::setUp() {
    m_programFolder = std::make_unique<QTemporaryDir>();
    m_userFolder = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<FakePlatformServices>();
    return m_programFolder->isValid() && m_userFolder->isValid() && m_files->isValid();
}

void WindowTestBench::tearDown() {
    // The window goes first, while the services and folders it was built over still exist.
    m_window.reset();
    m_services.reset();
    m_files.reset();
    m_userFolder.reset();
    m_programFolder.reset();
}

MainWindow& WindowTestBench::startWindow(const QString& userFolder) {
    m_window = std::make_unique<MainWindow>(
        *m_services, systemPath(m_programFolder->path()),
        systemPath(userFolder.isEmpty() ? m_userFolder->path() : userFolder));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        qFatal("the main window did not show");
    }
    return *m_window;
}

QWidget* WindowTestBench::control(const char* name) const {
    QWidget* found =
        m_window->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

QWindow* WindowTestBench::handle() const {
    return m_window->windowHandle();
}

QPoint WindowTestBench::inWindow(const char* name, QPoint local) const {
    const QWidget* target = control(name);
    // A null point means the centre, so the corner (0, 0) itself cannot be asked for.
    return target->mapTo(m_window.get(), local.isNull() ? target->rect().center() : local);
}

void WindowTestBench::click(const char* name, Qt::MouseButton button, QPoint local) {
    // Sent to the whole window, so the widget that Qt finds at that point gets the click, even one
    // covering the control.
    QTest::mouseClick(handle(), button, {}, inWindow(name, local));
}

QString WindowTestBench::optionFile(const QString& name, const QByteArray& bytes) {
    const QString path = m_files->filePath(name);
    if (!writeAll(path, bytes)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void WindowTestBench::open(const QString& path) {
    // Must be set before the click, which makes the window ask for a file.
    m_services->chosenFile = path;
    click(kOpenButton);
}

}  // namespace kevo
