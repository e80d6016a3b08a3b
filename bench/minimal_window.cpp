// The yardstick for KEVO's start: the least a Qt Widgets program does to show a window of the
// main window's size and kind, an empty frameless 501 x 291 window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(501, 291);
    window.show();
    return QApplication::exec();
}
