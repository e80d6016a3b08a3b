#include <QApplication>
#include <QCoreApplication>

#include "prefs/preferences.h"
#include "ui/main_window/main_window.h"
#include "ui/platform/font_setup.h"
#include "ui/platform/platform_services.h"
#include "ui/platform/single_instance.h"
#include "ui/platform/system_path.h"

int main(int argc, char* argv[]) {
    kevo::FontSetup fonts;
    QApplication application(argc, argv);
    fonts.wait();
    kevo::QtPlatformServices services;
    kevo::MainWindow window(services, kevo::systemPath(QCoreApplication::applicationDirPath()),
                            kevo::UserConfigFolder());
    // A second copy has read the preferences like the first, and leaves without showing.
    kevo::SingleInstance instance;
    if (!instance.tryLock()) {
        return 0;
    }
    window.show();
    return QApplication::exec();
}
