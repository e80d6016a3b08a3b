#include "prefs/file_replace.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h names ReplaceFileA or ReplaceFileW ReplaceFile, which would rename this file's own.
#undef ReplaceFile

#include <aclapi.h>

#include <algorithm>
#include <limits>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kevo {

namespace {

// However many names come up taken, a free one is found long before this; past it the folder
// counts as refusing new files.
constexpr int kNameTries = 100;

// The new file, opened for writing; none when its name was taken or the folder refused it.
struct NewFile {
    std::intptr_t handle = -1;
    bool name_taken = false;
};

// The few file calls the standard library lacks: it can neither create a file exclusively, flush
// one to the disk, nor tell a folder that refuses new files from a failed write.
//
// HoldsOtherThanAFile: whether something other than a regular file holds the final name. A
// rename over it would put a file in place of a pipe or a device node (as root, one of the
// system's own, where a link leads into /dev), and a folder takes no rename at all.
#ifdef _WIN32

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The file that the path leads to once every link on the way is followed, as the system names
// it; the path itself where nothing is there yet.
std::optional<std::filesystem::path> FinalFile(const std::filesystem::path& target) {
    HANDLE handle =
        CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return target;
    }
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < name.size()) {
            break;
        }
        name.resize(length);  // the room it needs, its end included
    }
    CloseHandle(handle);
    if (length == 0) {
        return std::nullopt;
    }
    name.resize(length);
    return std::filesystem::path(name);
}

NewFile CreateExclusive(const std::filesystem::path& file) {
    // CREATE_NEW fails where any entry holds the name; a link there is not followed.
    // WRITE_DAC lets it take the old file's access list.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {-1, error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS};
    }
    return {reinterpret_cast<std::intptr_t>(handle), false};
}

bool WriteAll(std::intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        if (!WriteFile(AsHandle(handle), bytes.data(), piece, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool FlushToDisk(std::intptr_t handle) {
    return FlushFileBuffers(AsHandle(handle)) != 0;
}

bool Close(std::intptr_t handle) {
    return CloseHandle(AsHandle(handle)) != 0;
}

// Gives the new file the old one's permissions: an access list set on the old file itself. One
// it only inherited from its folder the new file inherits from the same folder already.
bool TakePermissions(std::intptr_t handle, const std::filesystem::path& old_file) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    const DWORD read =
        GetNamedSecurityInfoW(old_file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &security);
    if (read != ERROR_SUCCESS) {
        return read == ERROR_FILE_NOT_FOUND || read == ERROR_PATH_NOT_FOUND;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    bool ok = GetSecurityDescriptorControl(security, &control, &revision) != 0;
    if (ok && (control & SE_DACL_PROTECTED) != 0) {
        ok = SetSecurityInfo(AsHandle(handle), SE_FILE_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
    }
    LocalFree(security);
    return ok;
}

// One rename puts the new file in place of the old one. (ReplaceFileW would park the old file
// under a temporary name of its own on the way, which two saves at once can leave behind, and
// under wine it replaces even a folder.)
bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) {
    return MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// These calls give no handle on a folder to flush; MOVEFILE_WRITE_THROUGH returns once the move
// is on the disk.
void FlushFolder(const std::filesystem::path&) {}

bool HoldsOtherThanAFile(const std::filesystem::path& final_file) {
    const DWORD attributes = GetFileAttributesW(final_file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

#else

constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr mode_t kPermissionBits = 07777;
// The most links the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The file that the path leads to once every link in its last part is followed (a relative link
// counting from the folder that holds it); none for a chain of links too long to follow.
std::optional<std::filesystem::path> FinalFile(std::filesystem::path target) {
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

// Gives the new file the old one's permissions; without an old file it keeps the defaults.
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

#endif

}  // namespace

std::filesystem::path FreshTempName(const std::filesystem::path& beside) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr int kBitsPerDigit = 4;
    std::random_device random;
    std::uint64_t number = (std::uint64_t{random()} << 32) ^ random();
    std::string digits(sizeof(number) * 2, '0');
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        *digit = kHexDigits[number % kHexDigits.size()];
        number >>= kBitsPerDigit;
    }
    std::filesystem::path name = beside;
    name += "." + digits + ".new";
    return name;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                          const TempNameSource& temp_names) {
    const std::optional<std::filesystem::path> final_file = FinalFile(target);
    if (!final_file) {
        return ReplaceResult::Failed;
    }
    if (HoldsOtherThanAFile(*final_file)) {
        return ReplaceResult::NotAFile;
    }
    std::filesystem::path temp;
    NewFile created;
    for (int tries = 0; tries < kNameTries; ++tries) {
        temp = temp_names(*final_file);
        created = CreateExclusive(temp);
        if (!created.name_taken) {
            break;
        }
    }
    if (created.handle == -1) {
        return ReplaceResult::CannotCreate;
    }
    bool ok = TakePermissions(created.handle, *final_file) && WriteAll(created.handle, bytes) &&
              FlushToDisk(created.handle);
    ok = Close(created.handle) && ok;
    if (!ok || !MoveOver(temp, *final_file)) {
        std::error_code error;
        std::filesystem::remove(temp, error);
        return ReplaceResult::Failed;
    }
    FlushFolder(final_file->parent_path());
    return ReplaceResult::Replaced;
}

}  // namespace kevo
