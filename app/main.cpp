#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include "prefs/preferences.h"
#include "ui/main_window/main_window.h"
#include "ui/platform/bring_to_front.h"
#include "ui/platform/font_setup.h"
#include "ui/platform/platform_services.h"
#include "ui/platform/single_instance.h"
#include "ui/platform/system_path.h"

namespace {

// The files named on the command line, made absolute: a copy already running, to which they may
// be handed, has a working folder of its own.
QStringList filesToOpen(const QCoreApplication& application) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Changes the difficulty and view options of mission and track files."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A mission (*.mis) or track (*.trk) file to open."),
                                 QStringLiteral("[file]"));
    parser.process(application);
    QStringList files;
    for (const QString& file : parser.positionalArguments()) {
        if (!file.isEmpty()) {
            files.append(QFileInfo(file).absoluteFilePath());
        }
    }
    return files;
}

}  // namespace

int main(int argc, char* argv[]) {
    kevo::FontSetup fonts;
    QApplication application(argc, argv);
    fonts.wait();
    const QStringList files = filesToOpen(application);
    kevo::QtPlatformServices services;
    kevo::MainWindow window(services, kevo::systemPath(QCoreApplication::applicationDirPath()),
                            kevo::UserConfigFolder());
    // A second copy has read the preferences like the first; it hands its files to the first,
    // which comes to the front, and leaves without showing.
    kevo::SingleInstance instance;
    if (!instance.tryLock()) {
        return instance.handOver(files) ? 0 : 1;
    }
    QObject::connect(&instance, &kevo::SingleInstance::startedAgain, &window,
                     [&window](const QStringList& handedOver) {
                         kevo::bringToFront(window);
                         window.openFiles(handedOver);
                     });
    window.show();
    window.openFiles(files);
    return QApplication::exec();
}
