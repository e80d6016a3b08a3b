#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "prefs/file_calls.h"

namespace kevo::file_calls {

namespace {

constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;
// The most links the system itself follows in one path.
constexpr int kMaxLinks = 40;

}  // namespace

// Only links in the last part need following here (the system follows those on the way), a
// relative one counting from the folder that holds it.
std::optional<std::filesystem::path> FinalFile(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
            return target;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) {
            return std::nullopt;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return std::nullopt;
}

NewFile CreateExclusive(const std::filesystem::path& file) {
    // O_EXCL fails where any entry holds the name, a link included, which is never followed.
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    kNewFileMode);
    } while (fd < 0 && errno == EINTR);
    return {fd, fd < 0 && errno == EEXIST};
}

bool WriteAll(std::intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushToDisk(std::intptr_t handle) {
    return ::fsync(static_cast<int>(handle)) == 0;
}

bool Close(std::intptr_t handle) {
    return ::close(static_cast<int>(handle)) == 0;
}

bool TakePermissions(std::intptr_t handle, const std::filesystem::path& old_file) {
    struct stat status {};
    if (::stat(old_file.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    return ::fchmod(static_cast<int>(handle), status.st_mode & kPermissionBits) == 0;
}

bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) {
    return ::rename(temp.c_str(), target.c_str()) == 0;
}

void Remove(const std::filesystem::path& temp) {
    ::unlink(temp.c_str());
}

bool HoldsOtherThanAFile(const std::filesystem::path& final_file) {
    struct stat status {};
    return ::lstat(final_file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// The rename lives in the folder's entries; until those reach the disk a crash can bring the old
// file back. Nothing is lost if this fails: the new file is already complete under its name.
void FlushFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace kevo::file_calls
