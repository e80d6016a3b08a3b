#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <limits>
#include <string>

#include "long_path/long_path.h"
#include "prefs/file_calls.h"

namespace kevo::file_calls {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// The file that the path leads to once every link on the way is followed, as the system names
// it; the path itself where nothing is there yet, or where its last part is no link: the system
// follows the links in its folders for the rename as for any call. Asking the system only for a
// link also spares wine, whose GetFinalPathNameByHandleW fails on every name past MAX_PATH.
std::optional<std::filesystem::path> FinalFile(const std::filesystem::path& target) {
    const std::wstring long_path = LongPath(target);
    const DWORD attributes = GetFileAttributesW(long_path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return target;
    }
    HANDLE handle =
        CreateFileW(long_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    HANDLE handle =
        CreateFileW(LongPath(file).c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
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
        GetNamedSecurityInfoW(LongPath(old_file).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &list, nullptr, &security);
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

// Not ReplaceFileW: it would park the old file under a temporary name of its own on the way,
// which two saves at once can leave behind, and under wine it replaces even a folder.
bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target) {
    return MoveFileExW(LongPath(temp).c_str(), LongPath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Not std::filesystem::remove: it asks the C runtime's stat about the file first, which refuses a
// name holding '?' (the \\?\ form FinalFile gives a link's file) and, where long paths are off,
// one past MAX_PATH.
void Remove(const std::filesystem::path& temp) {
    DeleteFileW(LongPath(temp).c_str());
}

// These calls give no handle on a folder to flush; MOVEFILE_WRITE_THROUGH returns once the move
// is on the disk.
void FlushFolder(const std::filesystem::path&) {}

bool HoldsOtherThanAFile(const std::filesystem::path& final_file) {
    const DWORD attributes = GetFileAttributesW(LongPath(final_file).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

}  // namespace kevo::file_calls
