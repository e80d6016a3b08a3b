#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>

#include "ui/platform/single_instance.h"

namespace kevo {

namespace {

// This test program also plays the other copy of KEVO, in a process of its own, since a copy
// waits for the first to answer:
//   single_instance_test --hold FOLDER   takes the lock, says "ready" and serves
//   single_instance_test --wake FOLDER   wakes the copy that holds it; 0 when it answered
const QString kHold = QStringLiteral("--hold");
const QString kWake = QStringLiteral("--wake");

int playAnotherCopy(const QStringList& arguments) {
    const QString& role = arguments.at(1);
    SingleInstance copy(arguments.value(2));
    if (role == kWake) {
        return copy.wakeFirst() ? 0 : 1;
    }
    if (!copy.tryLock()) {
        return 2;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

bool playsAnotherCopy(const QStringList& arguments) {
    return arguments.size() == 3 && (arguments.at(1) == kHold || arguments.at(1) == kWake);
}

std::unique_ptr<QProcess> startCopy(const QStringList& arguments) {
    auto copy = std::make_unique<QProcess>();
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->start(QCoreApplication::applicationFilePath(), arguments);
    return copy;
}

constexpr int kPatienceMs = 20'000;

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondCopyIsRefusedWhileTheFirstRuns();
    void lockFileLeftBehindBlocksNothing_data();
    void lockFileLeftBehindBlocksNothing();
    void laterCopyWakesTheFirst();
    void killedCopyLeavesNothingThatBlocksTheNext();
    void wakeUpThatIsNotAnsweredFails_data();
    void wakeUpThatIsNotAnsweredFails();
    void junkIsRefused();

private:
    // Wakes, from another process, the copy of folder that this test holds.
    void wakeFromAnotherProcess(SingleInstance& first, const QString& folder);
};

void SingleInstanceTest::secondCopyIsRefusedWhileTheFirstRuns() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto first = std::make_unique<SingleInstance>(folder.path());
    QVERIFY(first->tryLock());
    SingleInstance second(folder.path());
    QVERIFY(!second.tryLock());
    first.reset();
    QVERIFY(second.tryLock());
}

void SingleInstanceTest::lockFileLeftBehindBlocksNothing_data() {
    QTest::addColumn<bool>("namesALiveCopy");
    // As a copy that crashed leaves it: naming a process that no longer runs.
    QTest::newRow("names an ended process") << false;
    // Process numbers come round again (under wine the next program often gets the number of the
    // one that ended): the file then names a running copy of the same program, here this one.
    QTest::newRow("names a running copy") << true;
}

void SingleInstanceTest::lockFileLeftBehindBlocksNothing() {
    QFETCH(bool, namesALiveCopy);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString lockPath = SingleInstance(folder.path()).lockFilePath();
    qint64 process = QCoreApplication::applicationPid();
    if (!namesALiveCopy) {
        // This test program, started to list its test functions, which it does and ends. (It
        // runs on every system the tests do, where a tool such as sleep may not be.)
        QProcess ended;
        ended.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
        QVERIFY(ended.waitForStarted());
        process = ended.processId();
        QVERIFY(ended.waitForFinished());
    }
    // What a lock that names its holder holds: the process, the program and the machine (by
    // COMPUTERNAME on Windows).
#ifdef Q_OS_WIN
    const QByteArray machine = qgetenv("COMPUTERNAME");
#else
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
#endif
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(process) + "\n" + QCoreApplication::applicationName().toUtf8() +
               "\n" + machine + "\n");
    lock.close();

    SingleInstance next(folder.path());
    QVERIFY(next.tryLock());
    // And it is held.
    SingleInstance later(folder.path());
    QVERIFY(!later.tryLock());
}

void SingleInstanceTest::wakeFromAnotherProcess(SingleInstance& first, const QString& folder) {
    QSignalSpy started(&first, &SingleInstance::startedAgain);
    const std::unique_ptr<QProcess> later = startCopy({kWake, folder});
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, kPatienceMs);
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    // One start, one wake-up.
    QCOMPARE(started.size(), 1);
}

void SingleInstanceTest::laterCopyWakesTheFirst() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SingleInstance first(folder.path());
    QVERIFY(first.tryLock());
    wakeFromAnotherProcess(first, folder.path());
    // And every later start again.
    wakeFromAnotherProcess(first, folder.path());
}

void SingleInstanceTest::killedCopyLeavesNothingThatBlocksTheNext() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::unique_ptr<QProcess> killed = startCopy({kHold, folder.path()});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += killed->readAllStandardOutput()).startsWith("ready"),
                             kPatienceMs);
    killed->kill();
    QVERIFY(killed->waitForFinished(kPatienceMs));
    SingleInstance next(folder.path());
    QVERIFY(QFileInfo::exists(next.lockFilePath()));
#ifdef Q_OS_UNIX
    // Its socket stays behind as a file, which nobody serves.
    QVERIFY(QFileInfo::exists(next.serverName()));
#endif

    QVERIFY(next.tryLock());
    wakeFromAnotherProcess(next, folder.path());
}

void SingleInstanceTest::wakeUpThatIsNotAnsweredFails_data() {
    QTest::addColumn<bool>("firstRuns");
    // The first copy holds the lock, but its event loop is busy (here: never runs).
    QTest::newRow("first copy busy") << true;
    // The lock is held, but nobody listens: the first copy could not.
    QTest::newRow("nobody listening") << false;
}

void SingleInstanceTest::wakeUpThatIsNotAnsweredFails() {
    QFETCH(bool, firstRuns);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SingleInstance first(folder.path());
    if (firstRuns) {
        QVERIFY(first.tryLock());
    }
    SingleInstance later(folder.path());
    QVERIFY(!later.wakeFirst(std::chrono::milliseconds(300)));
}

void SingleInstanceTest::junkIsRefused() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SingleInstance first(folder.path());
    QVERIFY(first.tryLock());
    QSignalSpy started(&first, &SingleInstance::startedAgain);

    QLocalSocket junk;
    junk.connectToServer(first.serverName());
    QVERIFY(junk.waitForConnected(kPatienceMs));
    junk.write(QByteArray(64 * 1024, '\xFF'));
    QTRY_COMPARE_WITH_TIMEOUT(junk.state(), QLocalSocket::UnconnectedState, kPatienceMs);
    QCOMPARE(started.size(), 0);

    // The first copy still hears from later ones.
    wakeFromAnotherProcess(first, folder.path());
}

}  // namespace kevo

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (kevo::playsAnotherCopy(arguments)) {
        return kevo::playAnotherCopy(arguments);
    }
    kevo::SingleInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "single_instance_test.moc"
