#include "engine/random_access_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Files over 2 GiB need 64-bit offsets, which a 32-bit build gets from _FILE_OFFSET_BITS=64.
static_assert(sizeof(off_t) == sizeof(std::uint64_t), "build with _FILE_OFFSET_BITS=64");
#endif

namespace kevo {

namespace {

constexpr std::intptr_t kClosed = -1;

#ifdef _WIN32

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// ReadFile and WriteFile take a 32-bit count.
DWORD Piece(std::size_t left) {
    return static_cast<DWORD>(std::min<std::size_t>(left, std::numeric_limits<DWORD>::max()));
}

bool Interrupted() {
    return false;
}

#else

std::error_code LastError() {
    return {errno, std::generic_category()};
}

bool Interrupted() {
    return errno == EINTR;
}

#endif

// Repeats a transfer step until all `size` bytes have moved, the file ends (a step moves nothing)
// or a step fails (a negative count). A step is told how many bytes have moved so far.
template <typename Step>
IoResult Transfer(std::size_t size, Step step) {
    IoResult result;
    while (result.count < size) {
        const std::int64_t moved = step(result.count);
        if (moved < 0 && Interrupted()) {
            continue;
        }
        if (moved < 0) {
            result.error = LastError();
            break;
        }
        if (moved == 0) {
            break;
        }
        result.count += static_cast<std::size_t>(moved);
    }
    return result;
}

}  // namespace

PassStatus ClassifyOpenError(std::error_code error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return PassStatus::NotFound;
    }
    if (error == std::errc::is_a_directory || error == std::errc::no_such_device_or_address ||
        error == std::errc::no_such_device) {
        return PassStatus::NotAFile;
    }
    return PassStatus::AccessDenied;
}

#ifdef _WIN32

OpenedFile RandomAccessFile::Open(const std::filesystem::path& path, AccessMode mode) {
    const bool write = mode == AccessMode::ReadWrite;
    // While a save runs, nobody else may write; a file another program holds open for writing
    // refuses the save in turn.
    const DWORD share = write ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0), share,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const std::error_code error = LastError();
        if (error.value() == ERROR_SHARING_VIOLATION || error.value() == ERROR_LOCK_VIOLATION) {
            return {nullptr, PassStatus::InUse, error};
        }
        // A folder refuses CreateFile as access denied.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return {nullptr, PassStatus::NotAFile, std::make_error_code(std::errc::is_a_directory)};
        }
        return {nullptr, ClassifyOpenError(error), error};
    }
    std::unique_ptr<RandomAccessFile> file(
        new RandomAccessFile(reinterpret_cast<std::intptr_t>(handle)));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return {nullptr, PassStatus::NotAFile, std::make_error_code(std::errc::invalid_argument)};
    }
    return {std::move(file), PassStatus::Ok, {}};
}

RandomAccessFile::~RandomAccessFile() {
    if (handle_ != kClosed) {
        CloseHandle(AsHandle(handle_));
    }
}

IoResult RandomAccessFile::ReadAt(std::uint64_t offset, std::span<char> into) {
    return Transfer(into.size(), [&](std::size_t done) -> std::int64_t {
        OVERLAPPED at = At(offset + done);
        DWORD moved = 0;
        if (ReadFile(AsHandle(handle_), into.data() + done, Piece(into.size() - done), &moved,
                     &at)) {
            return moved;
        }
        // Reading at or past the end fails with this code instead of moving nothing.
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    });
}

IoResult RandomAccessFile::WriteAt(std::uint64_t offset, std::span<const char> bytes) {
    return Transfer(bytes.size(), [&](std::size_t done) -> std::int64_t {
        OVERLAPPED at = At(offset + done);
        DWORD moved = 0;
        return WriteFile(AsHandle(handle_), bytes.data() + done, Piece(bytes.size() - done), &moved,
                         &at)
                   ? static_cast<std::int64_t>(moved)
                   : -1;
    });
}

SizeResult RandomAccessFile::Size() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(AsHandle(handle_), &size)) {
        return {0, LastError()};
    }
    return {static_cast<std::uint64_t>(size.QuadPart), {}};
}

std::error_code RandomAccessFile::Sync() {
    return FlushFileBuffers(AsHandle(handle_)) ? std::error_code{} : LastError();
}

std::error_code RandomAccessFile::Close() {
    const BOOL closed = CloseHandle(AsHandle(handle_));
    handle_ = kClosed;
    return closed ? std::error_code{} : LastError();
}

#else

OpenedFile RandomAccessFile::Open(const std::filesystem::path& path, AccessMode mode) {
    // O_NONBLOCK keeps a pipe from holding the open until a writer comes; it changes nothing for
    // a regular file.
    const int flags =
        (mode == AccessMode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const std::error_code error = LastError();
        return {nullptr, ClassifyOpenError(error), error};
    }
    std::unique_ptr<RandomAccessFile> file(new RandomAccessFile(fd));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const std::error_code error = LastError();
        return {nullptr, PassStatus::AccessDenied, error};
    }
    if (!S_ISREG(status.st_mode)) {
        const auto reason =
            S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument;
        return {nullptr, PassStatus::NotAFile, std::make_error_code(reason)};
    }
    // A save holds the whole file locked, so a second save of it, from this copy or another, is
    // refused instead of mixing its digits with those of the first. The lock belongs to this
    // open file and ends with its close. Any other refusal means the file system keeps no such
    // locks, and the save goes on without one.
    if (mode == AccessMode::ReadWrite && ::flock(fd, LOCK_EX | LOCK_NB) != 0 &&
        errno == EWOULDBLOCK) {
        return {nullptr, PassStatus::InUse, LastError()};
    }
    return {std::move(file), PassStatus::Ok, {}};
}

RandomAccessFile::~RandomAccessFile() {
    if (handle_ != kClosed) {
        ::close(static_cast<int>(handle_));
    }
}

IoResult RandomAccessFile::ReadAt(std::uint64_t offset, std::span<char> into) {
    return Transfer(into.size(), [&](std::size_t done) -> std::int64_t {
        return ::pread(static_cast<int>(handle_), into.data() + done, into.size() - done,
                       static_cast<off_t>(offset + done));
    });
}

IoResult RandomAccessFile::WriteAt(std::uint64_t offset, std::span<const char> bytes) {
    return Transfer(bytes.size(), [&](std::size_t done) -> std::int64_t {
        return ::pwrite(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done,
                        static_cast<off_t>(offset + done));
    });
}

SizeResult RandomAccessFile::Size() {
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) {
        return {0, LastError()};
    }
    return {static_cast<std::uint64_t>(status.st_size), {}};
}

std::error_code RandomAccessFile::Sync() {
    return ::fsync(static_cast<int>(handle_)) == 0 ? std::error_code{} : LastError();
}

std::error_code RandomAccessFile::Close() {
    // The descriptor is gone even when close reports an error, so it is never closed twice; the
    // error still counts, as it may be a write that never reached the disk.
    const int closed = ::close(static_cast<int>(handle_));
    handle_ = kClosed;
    return closed == 0 ? std::error_code{} : LastError();
}

#endif

}  // namespace kevo
