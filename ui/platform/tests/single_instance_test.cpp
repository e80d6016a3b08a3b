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
    // A copy that crashed leaves its lock file behind, naming a process that no longer runs.
    QProcess crashed;
    crashed.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(crashed.waitForStarted());
    const qint64 deadProcess = crashed.processId();
    crashed.kill();
    QVERIFY(crashed.waitForFinished());
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadProcess) + "\nkevo\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();

    SingleInstance next(folder.path());
    QVERIFY(next.tryLock());
}

}  // namespace kevo

QTEST_GUILESS_MAIN(kevo::SingleInstanceTest)
#include "single_instance_test.moc"
