#include "ui/platform/instance_lock.h"

#include <QDir>

#include <windows.h>

#include <utility>

namespace kevo {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

InstanceLock::InstanceLock(QString fileName) : m_fileName(std::move(fileName)) {}

InstanceLock::~InstanceLock() {
    if (m_handle != kNoHandle) {
        CloseHandle(handleOf(m_handle));
    }
}

bool InstanceLock::tryLock() {
    if (m_handle != kNoHandle) {
        return true;
    }
    // Shared for everything but the lock itself, so that a copy can open the file while the
    // first holds it, and find it locked.
    const HANDLE file = CreateFileW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(m_fileName).utf16()),
        GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // The system releases the locks of a process's handles when it ends, killed or not.
    OVERLAPPED start{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        CloseHandle(file);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

}  // namespace kevo
