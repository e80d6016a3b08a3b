#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <memory>

#include "long_path/long_path.h"
#include "prefs/regular_file_reader.h"

namespace kevo {

namespace {

// Opens the file for reading, or returns INVALID_HANDLE_VALUE; a folder does not open without
// FILE_FLAG_BACKUP_SEMANTICS, and what opens but is no file on a disk is refused.
HANDLE OpenRegular(const std::filesystem::path& file) {
    HANDLE handle = CreateFileW(LongPath(file).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

}  // namespace

bool ReadRegularFile(const std::filesystem::path& file,
                     const std::function<bool(std::string_view piece)>& take) {
    HANDLE handle = OpenRegular(file);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const auto piece = std::make_unique_for_overwrite<char[]>(kReadPieceSize);
    bool ok = true;
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(handle, piece.get(), static_cast<DWORD>(kReadPieceSize), &count, nullptr)) {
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

}  // namespace kevo
