#include "prefs/regular_file_reader.h"

#include <cstddef>
#include <memory>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kevo {

namespace {

constexpr std::size_t kPieceSize = std::size_t{64} << 10;

#ifdef _WIN32

// Opens the file for reading, or returns INVALID_HANDLE_VALUE; a folder does not open without
// FILE_FLAG_BACKUP_SEMANTICS, and what opens but is no file on a disk is refused.
HANDLE OpenRegular(const std::filesystem::path& file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

#endif

}  // namespace

#ifdef _WIN32

bool ReadRegularFile(const std::filesystem::path& file,
                     const std::function<bool(std::string_view piece)>& take) {
    HANDLE handle = OpenRegular(file);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const auto piece = std::make_unique_for_overwrite<char[]>(kPieceSize);
    bool ok = true;
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(handle, piece.get(), static_cast<DWORD>(kPieceSize), &count, nullptr)) {
            ok = false;
            break;
        }
        if (count == 0 || !take({piece.get(), count})) {
            ok = count == 0;
            break;
        }
    }
    CloseHandle(handle);
    return ok;
}

#else

bool ReadRegularFile(const std::filesystem::path& file,
                     const std::function<bool(std::string_view piece)>& take) {
    // O_NONBLOCK keeps a pipe from holding the open until a writer comes; it changes nothing for a
    // regular file.
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const auto piece = std::make_unique_for_overwrite<char[]>(kPieceSize);
    while (ok) {
        const ssize_t count = ::read(fd, piece.get(), kPieceSize);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        ok = take({piece.get(), static_cast<std::size_t>(count)});
    }
    ::close(fd);
    return ok;
}

#endif

}  // namespace kevo
