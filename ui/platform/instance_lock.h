#pragma once

#include <QString>

#include <cstdint>

namespace kevo {

// An exclusive lock on a file that the system itself drops when its holder ends, however it
// ends: a copy that crashed or was killed leaves a file behind, but no lock, whatever process
// numbers later copies are given and whatever the file holds. The file is made where it is
// missing and never removed: removing it would let a copy lock a new file while another still
// holds the old one.
class InstanceLock {
public:
    explicit InstanceLock(QString fileName);
    ~InstanceLock();

    // True when no other holder has the lock; it is then held until destruction.
    bool tryLock();

    QString fileName() const { return m_fileName; }

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    QString m_fileName;
    // The open file while the lock is held: a descriptor on Unix, a HANDLE on Windows.
    std::intptr_t m_handle = kNoHandle;
    static constexpr std::intptr_t kNoHandle = -1;
};

}  // namespace kevo
