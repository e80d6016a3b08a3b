#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "ui/main_window/main_window.h"
#include "ui/platform/tests/fake_platform_services.h"

class QWidget;
class QWindow;

namespace kevo {

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

// What the window tests stand on: a program folder, a user folder and a folder of option files,
// all temporary, the fake platform services, and the main window over them, with the few moves
// every such test makes. A test's init() and cleanup() call setUp() and tearDown().
class WindowTestBench {
protected:
    // False when a temporary folder could not be made.
    bool setUp();
    void tearDown();

    // Shows the window and waits until it is exposed; `userFolder` stands in for the user's
    // configuration folder where it is given.
    MainWindow& startWindow(const QString& userFolder = {});
    // The window's control of that name; a test naming none ends at once.
    QWidget* control(const char* name) const;
    QWindow* handle() const;
    // A point of the control (its centre unless told), in the window's coordinates.
    QPoint inWindow(const char* name, QPoint local = {}) const;
    void click(const char* name, Qt::MouseButton button = Qt::LeftButton, QPoint local = {});
    // Writes an option file into the files' folder and returns its path.
    QString optionFile(const QString& name, const QByteArray& bytes);
    // Opens the file through the open button, as the dialog hands it over.
    void open(const QString& path);

    std::unique_ptr<QTemporaryDir> m_programFolder;
    std::unique_ptr<QTemporaryDir> m_userFolder;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<FakePlatformServices> m_services;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace kevo
