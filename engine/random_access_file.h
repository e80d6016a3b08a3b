#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "engine/byte_file.h"
#include "engine/pass_status.h"

namespace kevo {

enum class AccessMode { Read, ReadWrite };

struct OpenedFile;

// A mission or track file opened through the system for access by byte position. Opening never
// creates a file, and only regular files open: a folder, a pipe or a device is refused. A file
// opened for writing is held against every other writer until it is closed: another opening of
// it for writing fails as InUse (a whole-file lock; on Windows, the share mode).
class RandomAccessFile final : public ByteFile {
public:
    static OpenedFile Open(const std::filesystem::path& path, AccessMode mode);

    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;
    // Closes the file if Close() was not called; the error, if any, is lost.
    ~RandomAccessFile() override;

    IoResult ReadAt(std::uint64_t offset, std::span<char> into) override;
    IoResult WriteAt(std::uint64_t offset, std::span<const char> bytes) override;
    SizeResult Size() override;
    std::error_code Sync() override;
    std::error_code Close() override;

private:
    explicit RandomAccessFile(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_;  // a descriptor, or a HANDLE on Windows
};

struct OpenedFile {
    std::unique_ptr<RandomAccessFile> file;  // none when the open failed
    PassStatus status = PassStatus::Ok;
    std::error_code error;
};

// What a failed open means for a pass: the path names no file, names something that is not a
// file, or the file refuses the access asked for.
PassStatus ClassifyOpenError(std::error_code error);

}  // namespace kevo
