#include "ui/platform/single_instance.h"

namespace kevo {

namespace {

QString lockFileName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = qEnvironmentVariable("USERNAME");
    }
    return QStringLiteral("kevo-%1.lock").arg(user);
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockFolder)
    : m_lock(QDir(lockFolder).filePath(lockFileName())) {
    // The first copy holds the lock for as long as it runs, so the lock's age says nothing; only
    // a holder that no longer runs makes it stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryLock() {
    return m_lock.tryLock();
}

}  // namespace kevo
