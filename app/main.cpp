#include <QApplication>
#include <QCoreApplication>
#include <QObject>

#include "prefs/preferences.h"
#include "ui/main_window/main_window.h"
#include "ui/platform/bring_to_front.h"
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
    // A second copy has read the preferences like the first; it wakes the first, which comes to
    // the front, and leaves without showing. Unanswered, it still shows nothing, and fails.
    kevo::SingleInstance instance;
    if (!instance.tryLock()) {
        return instance.wakeFirst() ? 0 : 1;
    }
    QObject::connect(&instance, &kevo::SingleInstance::startedAgain, &window,
                     [&window] { kevo::bringToFront(window); });
    window.show();
    return QApplication::exec();
}
