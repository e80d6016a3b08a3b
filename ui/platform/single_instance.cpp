#include "ui/platform/single_instance.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kevo {

namespace {

// The user's id, which is there even where the environment names no user.
QString userName() {
#ifdef Q_OS_UNIX
    return QString::number(getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// One lock per user: the temporary folder is shared between users on Unix.
QString lockFileName() {
    return QStringLiteral("kevo-%1.lock").arg(userName());
}

// Unix sockets are files, kept beside the lock. Windows pipes live in one namespace for the whole
// machine: the name says whose they are and which lock folder they belong to.
QString serverNameFor(const QString& lockFolder) {
#ifdef Q_OS_WIN
    const QByteArray folder = QDir(lockFolder).absolutePath().toUtf8();
    const QByteArray digest =
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("kevo-%1-%2").arg(userName(), QString::fromLatin1(digest));
#else
    return QDir(lockFolder).filePath(QStringLiteral("kevo-%1.socket").arg(userName()));
#endif
}

// A later copy says this and nothing more; the first answers with one byte and hangs up.
constexpr QByteArrayView kWakeUp("kevo: come to the front\n");
constexpr char kAwake = 'k';

int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockFolder, QObject* parent)
    : QObject(parent),
      m_lock(QDir(lockFolder).filePath(lockFileName())),
      m_serverName(serverNameFor(lockFolder)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            serve(*socket);
        }
    });
}

bool SingleInstance::tryLock() {
    if (!m_lock.tryLock()) {
        return false;
    }
    // With the lock held no other copy serves the name, so a socket left there is a crashed
    // copy's. Should listening still fail, this copy runs alone and later ones give up waiting.
    QLocalServer::removeServer(m_serverName);
    m_server.listen(m_serverName);
    return true;
}

void SingleInstance::serve(QLocalSocket& socket) {
    connect(&socket, &QLocalSocket::disconnected, &socket, &QObject::deleteLater);
    connect(&socket, &QLocalSocket::readyRead, this, [this, &socket] {
        const QByteArray heard = socket.peek(kWakeUp.size());
        if (!kWakeUp.startsWith(heard)) {
            socket.abort();
            return;
        }
        if (heard.size() < kWakeUp.size()) {
            return;
        }
        // One wake-up a connection, whatever else the other side sends.
        socket.disconnect(this);
        socket.write(&kAwake, 1);
        socket.disconnectFromServer();
        emit startedAgain();
    });
}

bool SingleInstance::wakeFirst(std::chrono::milliseconds patience) const {
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    // The first copy listens only once it holds the lock: a start just after it may find the lock
    // taken and nobody listening yet.
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(remainingMs(deadline))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
#ifdef Q_OS_WIN
    // Windows lets only the program the user just started bring a window to the front: this one,
    // which hands that right on to the copy it is reaching.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    socket.write(kWakeUp.data(), kWakeUp.size());
    while (socket.bytesAvailable() == 0) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remainingMs(deadline))) {
            return false;
        }
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kAwake;
}

}  // namespace kevo
