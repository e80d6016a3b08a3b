#pragma once

#include <QDir>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

#include "ui/platform/instance_lock.h"

class QLocalSocket;

namespace kevo {

// Keeps one copy of KEVO per user. The first copy holds a lock file in the temporary folder and
// listens on a local socket named after it; a later copy finds the lock taken and, instead of
// opening a window of its own, wakes the first through that socket, which then comes to the front.
// The system drops the lock when its holder ends, so a copy that crashed keeps no later one from
// starting, and the socket a crashed copy leaves behind is cleared by the next copy that takes the
// lock.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& lockFolder = QDir::tempPath(),
                            QObject* parent = nullptr);

    // True when no other copy holds the lock; this copy then holds it until it is destroyed, and
    // hears from later copies (startedAgain) while its event loop runs.
    bool tryLock();

    // For a copy that did not get the lock: wakes the copy that holds it, waiting at most patience
    // for that copy to answer. False when it did not.
    bool wakeFirst(std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

    QString lockFilePath() const { return m_lock.fileName(); }
    QString serverName() const { return m_serverName; }

signals:
    // A later copy was started.
    void startedAgain();

private:
    void serve(QLocalSocket& socket);

    InstanceLock m_lock;
    QString m_serverName;
    QLocalServer m_server;
};

}  // namespace kevo
