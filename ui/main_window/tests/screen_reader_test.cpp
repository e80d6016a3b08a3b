#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

#include "ui/main_window/main_window.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

namespace {

// How long the listener may take to start and to begin hearing; how long one change may take to
// reach it, and how often it is asked.
constexpr int kPatienceMilliseconds = 20000;
constexpr int kHearingMilliseconds = 1000;
constexpr int kListenStepMilliseconds = 50;

}  // namespace

// The path box's confirmation of a save reaches a screen reader: a program of its own on the real
// accessibility bus (AT-SPI), which the offscreen platform has none of.
class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void saveIsHeard_data();
    void saveIsHeard();

private:
    void click(const char* name);

    std::unique_ptr<MainWindow> m_window;
};

void ScreenReaderTest::click(const char* name) {
    const QWidget* target = m_window->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY(target != nullptr);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(m_window.get(), target->rect().center()));
}

void ScreenReaderTest::saveIsHeard_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("heard");
    QTest::newRow("Russian") << QStringLiteral("Image16") << QString::fromUtf8("Файл сохранён");
    QTest::newRow("Ukrainian") << QStringLiteral("Image18") << QString::fromUtf8("Файл збережено");
    QTest::newRow("English") << QStringLiteral("Image19") << QStringLiteral("File saved");
}

void ScreenReaderTest::saveIsHeard() {
    QFETCH(QString, flag);
    QFETCH(QString, heard);
    QProcess ear;
    ear.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ear.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(KEVO_HEAR_DESCRIPTIONS)});
    const auto stopListening = qScopeGuard([&ear] {
        ear.kill();
        ear.waitForFinished();
    });
    QVERIFY(ear.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(ear.canReadLine(), kPatienceMilliseconds);
    QCOMPARE(ear.readLine().trimmed(), QByteArray("ready"));

    QTemporaryDir programFolder;
    QTemporaryDir userFolder;
    QTemporaryDir files;
    FakePlatformServices services;
    m_window = std::make_unique<MainWindow>(services, systemPath(programFolder.path()),
                                            systemPath(userFolder.path()));
    const auto closeWindow = qScopeGuard([this] { m_window.reset(); });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    click(flag.toLatin1().constData());
    const QString file = QDir::toNativeSeparators(files.filePath(QStringLiteral("heard.mis")));
    QFile bytes(file);
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    QVERIFY(bytes.write("[MAIN]\r\n[Options]\r\n  ExternalView =0\r\n") > 0);
    bytes.close();
    services.chosenFile = file;

    // The window learns of the listener a moment after it began to listen: until the listener
    // hears the confirmation, each open and save changes the description again, from the path to
    // the confirmation. The open's change is heard out before the save, so that what is heard
    // after the save is the save's own.
    QStringList descriptions;
    const auto hears = [&](const QString& description) {
        const QDeadlineTimer deadline(kHearingMilliseconds);
        while (!descriptions.contains(description) && !deadline.hasExpired()) {
            QTest::qWait(kListenStepMilliseconds);
            while (ear.canReadLine()) {
                const QJsonDocument line = QJsonDocument::fromJson("[" + ear.readLine() + "]");
                descriptions.append(line.array().at(0).toString());
            }
        }
        return descriptions.contains(description);
    };
    const QDeadlineTimer patience(kPatienceMilliseconds);
    bool confirmed = false;
    while (!confirmed && !patience.hasExpired()) {
        click(kOpenButton);
        hears(file);
        descriptions.clear();
        click(kSaveButton);
        confirmed = hears(heard + u'\n' + file);
    }
    QVERIFY2(confirmed, qPrintable(descriptions.join(u'|')));
}

}  // namespace kevo

QTEST_MAIN(kevo::ScreenReaderTest)
#include "screen_reader_test.moc"
