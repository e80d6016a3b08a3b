#include "ui/platform/single_instance.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kevo {

namespace {

// One lock per user: the temporary folder is shared between users on Unix, and the user's id
// is there even where the environment names no user.
QString lockFileName() {
#ifdef Q_OS_UNIX
    const QString user = QString::number(getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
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
