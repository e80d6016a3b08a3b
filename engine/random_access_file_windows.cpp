#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/last_error.h"
#include "engine/mapped_view.h"
#include "engine/random_access_file.h"
#include "long_path/long_path.h"

namespace kevo {

namespace {

constexpr std::intptr_t kClosed = -1;

// Another program that has just opened the file (a virus scanner, the search indexer) makes an
// open fail for a moment; a few tries a little apart ride that out, while a program that keeps the
// file open still refuses it.
constexpr int kOpenTries = 3;
constexpr DWORD kOpenPauseMs = 20;

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

HANDLE OpenRetrying(const std::filesystem::path& path, DWORD access, DWORD share) {
    const std::wstring long_path = LongPath(path);
    for (int tries = 1;; ++tries) {
        HANDLE handle = CreateFileW(long_path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || tries == kOpenTries ||
            GetLastError() != ERROR_SHARING_VIOLATION) {
            return handle;
        }
        Sleep(kOpenPauseMs);
    }
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// ReadFile takes a 32-bit count.
DWORD Piece(std::size_t left) {
    return static_cast<DWORD>(std::min<std::size_t>(left, std::numeric_limits<DWORD>::max()));
}

}  // namespace

OpenedFile RandomAccessFile::Open(const std::filesystem::path& path, AccessMode mode) {
    const bool write = mode == AccessMode::ReadWrite;
    // While a save runs, nobody else may write, rename or remove the file; a file another program
    // holds open for writing refuses the save in turn.
    const DWORD share = write ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE handle = OpenRetrying(path, GENERIC_READ | (write ? GENERIC_WRITE : 0), share);
    if (handle == INVALID_HANDLE_VALUE) {
        const std::error_code error = LastError();
        if (error.value() == ERROR_SHARING_VIOLATION || error.value() == ERROR_LOCK_VIOLATION) {
            return {nullptr, PassStatus::InUse, error};
        }
        // A folder refuses CreateFile as access denied.
        const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return {nullptr, PassStatus::NotAFile, std::make_error_code(std::errc::is_a_directory)};
        }
        return {nullptr, ClassifyOpenError(error), error};
    }
    std::unique_ptr<RandomAccessFile> file(
        new RandomAccessFile(reinterpret_cast<std::intptr_t>(handle), path));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return {nullptr, PassStatus::NotAFile, std::make_error_code(std::errc::invalid_argument)};
    }
    return {std::move(file), PassStatus::Ok, {}};
}

RandomAccessFile::~RandomAccessFile() {
    if (mapping_ != 0) {
        CloseHandle(AsHandle(mapping_));
    }
    if (handle_ != kClosed) {
        CloseHandle(AsHandle(handle_));
    }
}

IoResult RandomAccessFile::ReadAt(std::uint64_t offset, std::span<char> into) {
    IoResult result;
    while (result.count < into.size()) {
        OVERLAPPED at = At(offset + result.count);
        DWORD moved = 0;
        if (!ReadFile(AsHandle(handle_), into.data() + result.count,
                      Piece(into.size() - result.count), &moved, &at)) {
            // Reading at or past the end fails with this code instead of moving nothing.
            if (GetLastError() != ERROR_HANDLE_EOF) {
                result.error = LastError();
            }
            break;
        }
        if (moved == 0) {
            break;
        }
        result.count += moved;
    }
    return result;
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

bool RandomAccessFile::StillAtItsPath() {
    BY_HANDLE_FILE_INFORMATION open_file{};
    if (!GetFileInformationByHandle(AsHandle(handle_), &open_file) ||
        open_file.nNumberOfLinks == 0) {
        return false;
    }
    // Asking for no access opens the file whatever its share mode.
    HANDLE named = OpenRetrying(path_, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION at_path{};
    const bool same = GetFileInformationByHandle(named, &at_path) &&
                      at_path.dwVolumeSerialNumber == open_file.dwVolumeSerialNumber &&
                      at_path.nFileIndexHigh == open_file.nFileIndexHigh &&
                      at_path.nFileIndexLow == open_file.nFileIndexLow;
    CloseHandle(named);
    return same;
}

std::error_code RandomAccessFile::Close() {
    if (mapping_ != 0) {
        CloseHandle(AsHandle(mapping_));
        mapping_ = 0;
    }
    const BOOL closed = CloseHandle(AsHandle(handle_));
    handle_ = kClosed;
    return closed ? std::error_code{} : LastError();
}

ViewResult RandomAccessFile::View(std::uint64_t offset, std::size_t length) {
    // The mapping object covers the file as long as it is when the object is made; the views are
    // all taken within that length.
    if (mapping_ == 0) {
        HANDLE mapping =
            CreateFileMappingW(AsHandle(handle_), nullptr, PAGE_READWRITE, 0, 0, nullptr);
        if (mapping == nullptr) {
            return {nullptr, LastError()};
        }
        mapping_ = reinterpret_cast<std::intptr_t>(mapping);
    }
    return MapSystemView(mapping_, offset, length);
}

}  // namespace kevo
