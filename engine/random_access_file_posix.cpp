#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/last_error.h"
#include "engine/mapped_view.h"
#include "engine/random_access_file.h"

// Files over 2 GiB need 64-bit offsets, which a 32-bit build gets from _FILE_OFFSET_BITS=64.
static_assert(sizeof(off_t) == sizeof(std::uint64_t), "build with _FILE_OFFSET_BITS=64");

namespace kevo {

namespace {

constexpr std::intptr_t kClosed = -1;

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Opens the path, again where a signal broke the call off.
int OpenRetrying(const std::filesystem::path& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether another holds a lock that this one's refusal reports.
bool HeldByAnother(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// A save holds the whole file against a second save, from this copy or another (flock), and
// against every program that takes POSIX record locks (lockf, fcntl), which see an open file
// description's write lock as theirs. Both locks belong to this open file and end with its close.
// A file system that keeps no such locks refuses them otherwise, and the save goes on without.
std::error_code LockForWriting(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return LastError();
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0 && HeldByAnother(errno)) {
        return LastError();
    }
    return {};
}

}  // namespace

OpenedFile RandomAccessFile::Open(const std::filesystem::path& path, AccessMode mode) {
    // O_NONBLOCK keeps a pipe from holding the open until a writer comes; it changes nothing for
    // a regular file.
    const int flags =
        (mode == AccessMode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = OpenRetrying(path, flags);
    if (fd < 0) {
        const std::error_code error = LastError();
        return {nullptr, ClassifyOpenError(error), error};
    }
    std::unique_ptr<RandomAccessFile> file(new RandomAccessFile(fd, path));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return {nullptr, PassStatus::AccessDenied, LastError()};
    }
    if (!S_ISREG(status.st_mode)) {
        const auto reason =
            S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument;
        return {nullptr, PassStatus::NotAFile, std::make_error_code(reason)};
    }
    if (mode == AccessMode::ReadWrite) {
        if (const std::error_code held = LockForWriting(fd)) {
            return {nullptr, PassStatus::InUse, held};
        }
    }
    return {std::move(file), PassStatus::Ok, {}};
}

RandomAccessFile::~RandomAccessFile() {
    if (handle_ != kClosed) {
        ::close(Descriptor(handle_));
    }
}

IoResult RandomAccessFile::ReadAt(std::uint64_t offset, std::span<char> into) {
    IoResult result;
    while (result.count < into.size()) {
        const ssize_t moved =
            ::pread(Descriptor(handle_), into.data() + result.count, into.size() - result.count,
                    static_cast<off_t>(offset + result.count));
        if (moved < 0 && errno == EINTR) {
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

SizeResult RandomAccessFile::Size() {
    struct stat status {};
    if (::fstat(Descriptor(handle_), &status) != 0) {
        return {0, LastError()};
    }
    return {static_cast<std::uint64_t>(status.st_size), {}};
}

std::error_code RandomAccessFile::Sync() {
    return ::fsync(Descriptor(handle_)) == 0 ? std::error_code{} : LastError();
}

bool RandomAccessFile::StillAtItsPath() {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(Descriptor(handle_), &open_file) == 0 && open_file.st_nlink > 0 &&
           ::stat(path_.c_str(), &named) == 0 && named.st_dev == open_file.st_dev &&
           named.st_ino == open_file.st_ino;
}

ViewResult RandomAccessFile::View(std::uint64_t offset, std::size_t length) {
    return MapSystemView(handle_, offset, length);
}

std::error_code RandomAccessFile::Close() {
    // The descriptor is gone even when close reports an error, so it is never closed twice; the
    // error still counts, as it may be a write that never reached the disk.
    const int closed = ::close(Descriptor(handle_));
    handle_ = kClosed;
    return closed == 0 ? std::error_code{} : LastError();
}

}  // namespace kevo
