#pragma once

#include <QDir>
#include <QLockFile>
#include <QString>

namespace kevo {

// Tells whether another copy of KEVO runs for the same user, by a lock file in the temporary
// folder. The lock names the process that holds it, so a copy that crashed does not keep later
// ones from starting.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockFolder = QDir::tempPath());

    // True when no other copy holds the lock; this copy then holds it until it is destroyed.
    bool tryLock();

    QString lockFilePath() const { return m_lock.fileName(); }

private:
    QLockFile m_lock;
};

}  // namespace kevo
