#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ui/platform/single_instance.h"

namespace kevo {

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondCopyIsRefusedWhileTheFirstRuns();
    void lockOfAFinishedProcessIsStale();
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

}  // namespace kevo

QTEST_GUILESS_MAIN(kevo::SingleInstanceTest)
#include "single_instance_test.moc"
