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
//   single_instance_test --hold FOLDER          takes the lock, says "ready" and serves
//   single_instance_test --hand-over FOLDER FILE...   hands the files over; 0 when taken
const QString kHold = QStringLiteral("--hold");
const QString kHandOver = QStringLiteral("--hand-over");

int playAnotherCopy(const QStringList& arguments) {
    const QString& role = arguments.at(1);
    SingleInstance copy(arguments.value(2));
    if (role == kHandOver) {
        return copy.handOver(arguments.mid(3)) ? 0 : 1;
    }
    if (!copy.tryLock()) {
        return 2;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

bool playsAnotherCopy(const QStringList& arguments) {
    return arguments.size() >= 3 && (arguments.at(1) == kHold || arguments.at(1) == kHandOver);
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
    void lockOfAFinishedProcessIsStale();
    void laterCopyHandsItsFilesToTheFirst_data();
    void laterCopyHandsItsFilesToTheFirst();
    void killedCopyLeavesNothingThatBlocksTheNext();
    void handOverThatIsNotTakenFails_data();
    void handOverThatIsNotTakenFails();
    void junkIsRefused();

private:
    // Hands files over from another process to the copy of folder that this test holds.
    void handOverFromAnotherProcess(SingleInstance& first, const QString& folder,
                                    const QStringList& files);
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

void SingleInstanceTest::lockOfAFinishedProcessIsStale() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString lockPath = SingleInstance(folder.path()).lockFilePath();
    // A copy that crashed leaves its lock file behind, naming a process that no longer runs: here
    // this test program, started to list its test functions, which it does and ends. (It runs
    // on every system the tests do, where a tool such as sleep may not be.)
    QProcess ended;
    ended.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    QVERIFY(ended.waitForStarted());
    const qint64 deadProcess = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The lock names the machine as QLockFile does: by COMPUTERNAME on Windows.
#ifdef Q_OS_WIN
    const QByteArray machine = qgetenv("COMPUTERNAME");
#else
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
#endif
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadProcess) + "\nkevo\n" + machine + "\n");
    lock.close();

    SingleInstance next(folder.path());
    QVERIFY(next.tryLock());
}

void SingleInstanceTest::handOverFromAnotherProcess(SingleInstance& first, const QString& folder,
                                                    const QStringList& files) {
    QSignalSpy started(&first, &SingleInstance::startedAgain);
    const std::unique_ptr<QProcess> later = startCopy(QStringList{kHandOver, folder} + files);
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kPatienceMs);
    QCOMPARE(started.at(0).at(0).toStringList(), files);
    QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, kPatienceMs);
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
}

void SingleInstanceTest::laterCopyHandsItsFilesToTheFirst_data() {
    QTest::addColumn<QStringList>("files");
    QTest::newRow("no file") << QStringList{};
    QTest::newRow("one file, named in three alphabets")
        << QStringList{QDir::tempPath() + QStringLiteral("/Місія ✈ Миссия mission.mis")};
    QTest::newRow("two files") << QStringList{
        QDir::tempPath() + QStringLiteral("/one.trk"),
        QDir::tempPath() + QStringLiteral("/two files/two.mis")};
}

void SingleInstanceTest::laterCopyHandsItsFilesToTheFirst() {
    QFETCH(QStringList, files);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SingleInstance first(folder.path());
    QVERIFY(first.tryLock());
    handOverFromAnotherProcess(first, folder.path(), files);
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
    handOverFromAnotherProcess(next, folder.path(), {QStringLiteral("/after/the/crash.trk")});
}

void SingleInstanceTest::handOverThatIsNotTakenFails_data() {
    QTest::addColumn<bool>("firstRuns");
    // The first copy holds the lock, but its event loop is busy (here: never runs).
    QTest::newRow("first copy busy") << true;
    // The lock is held, but nobody listens: the first copy could not.
    QTest::newRow("nobody listening") << false;
}

void SingleInstanceTest::handOverThatIsNotTakenFails() {
    QFETCH(bool, firstRuns);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SingleInstance first(folder.path());
    if (firstRuns) {
        QVERIFY(first.tryLock());
    }
    SingleInstance later(folder.path());
    QVERIFY(!later.handOver({QStringLiteral("/lost.mis")}, std::chrono::milliseconds(300)));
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
    handOverFromAnotherProcess(first, folder.path(), {QStringLiteral("/after/junk.mis")});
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
