#include "ui/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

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

// A hand-over is the length of its text as 4 bytes, big-endian, then the text: the files in
// UTF-8, each ended by a NUL, which no path holds. The copy that takes it answers with one byte.
using Length = quint32;
constexpr qint64 kLengthBytes = sizeof(Length);
// Far more than any list of paths a start is given; a longer message is not a hand-over.
constexpr Length kLongestText = 1 << 20;
constexpr char kTaken = 'k';

QByteArray handOverMessage(const QStringList& files) {
    QByteArray text;
    for (const QString& file : files) {
        text += file.toUtf8() + '\0';
    }
    QByteArray message(kLengthBytes, Qt::Uninitialized);
    qToBigEndian(static_cast<Length>(text.size()), message.data());
    return message + text;
}

QStringList filesOf(const QByteArray& text) {
    QStringList files;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf('\0'); end >= 0; end = text.indexOf('\0', start)) {
        files.append(QString::fromUtf8(text.mid(start, end - start)));
        start = end + 1;
    }
    return files;
}

int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockFolder, QObject* parent)
    : QObject(parent),
      m_lock(QDir(lockFolder).filePath(lockFileName())),
      m_serverName(serverNameFor(lockFolder)) {
    // The first copy holds the lock for as long as it runs, so the lock's age says nothing; only
    // a holder that no longer runs makes it stale.
    m_lock.setStaleLockTime(0);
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
        if (socket.bytesAvailable() < kLengthBytes) {
            return;
        }
        const Length length = qFromBigEndian<Length>(socket.peek(kLengthBytes).constData());
        if (length > kLongestText) {
            socket.abort();
            return;
        }
        if (socket.bytesAvailable() < kLengthBytes + length) {
            return;
        }
        socket.skip(kLengthBytes);
        const QStringList files = filesOf(socket.read(length));
        socket.write(&kTaken, 1);
        socket.disconnectFromServer();
        emit startedAgain(files);
    });
}

bool SingleInstance::handOver(const QStringList& files, std::chrono::milliseconds patience) const {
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
    socket.write(handOverMessage(files));
    while (socket.bytesAvailable() == 0) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remainingMs(deadline))) {
            return false;
        }
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kTaken;
}

}  // namespace kevo
