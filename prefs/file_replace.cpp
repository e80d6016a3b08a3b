#include "prefs/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kevo {

namespace {

// The few file calls the standard library lacks: it can neither flush a file to the disk nor
// tell a folder that refuses new files from a failed write.
#ifdef _WIN32
int OpenNew(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned int>(size));
}
bool FlushToDisk(int fd) {
    return _commit(fd) == 0;
}
bool Close(int fd) {
    return _close(fd) == 0;
}
// These calls give no handle on a folder to flush; the new file itself is already on the disk.
void FlushFolder(const std::filesystem::path&) {}
#else
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

int OpenNew(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}
bool FlushToDisk(int fd) {
    return ::fsync(fd) == 0;
}
bool Close(int fd) {
    return ::close(fd) == 0;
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
#endif

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const long written = WriteSome(fd, bytes.data(), bytes.size());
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

}  // namespace

std::filesystem::path ReplacementFileFor(const std::filesystem::path& target) {
    std::filesystem::path temp = target;
    temp += ".new";
    return temp;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path temp = ReplacementFileFor(target);
    const int fd = OpenNew(temp);
    if (fd < 0) {
        return ReplaceResult::CannotCreate;
    }
    bool ok = WriteAll(fd, bytes) && FlushToDisk(fd);
    ok = Close(fd) && ok;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temp, target, error);
    }
    if (!ok || error) {
        std::filesystem::remove(temp, error);
        return ReplaceResult::Failed;
    }
    FlushFolder(target.parent_path());
    return ReplaceResult::Replaced;
}

}  // namespace kevo
