#include "ui/platform/instance_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace kevo {

InstanceLock::InstanceLock(QString fileName) : m_fileName(std::move(fileName)) {}

InstanceLock::~InstanceLock() {
    if (m_handle != kNoHandle) {
        close(static_cast<int>(m_handle));
    }
}

bool InstanceLock::tryLock() {
    if (m_handle != kNoHandle) {
        return true;
    }
    const int file =
        open(QFile::encodeName(m_fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        return false;
    }
    // flock belongs to the open file, not to the process: a program this one starts inherits no
    // descriptor (O_CLOEXEC), and the lock goes with the last descriptor, at the latest when the
    // process ends.
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        close(file);
        return false;
    }
    m_handle = file;
    return true;
}

}  // namespace kevo
