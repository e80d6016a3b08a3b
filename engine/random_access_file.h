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
// it for writing fails as InUse, and so does one while another program holds a write lock on it
// (on POSIX a whole-file lock and an open-file-description write lock; on Windows, the share
// mode). A file opened for writing can be mapped in views for writing digits in place.
class RandomAccessFile final : public ByteFile {
public:
    static OpenedFile Open(const std::filesystem::path& path, AccessMode mode);

    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;
    // Closes the file if Close() was not called; the error, if any, is lost.
    ~RandomAccessFile() override;

    IoResult ReadAt(std::uint64_t offset, std::span<char> into) override;
    SizeResult Size() override;
    std::error_code Sync() override;
    bool StillAtItsPath() override;
    std::error_code Close() override;
    std::size_t ViewAlignment() const override;
    ViewResult View(std::uint64_t offset, std::size_t length) override;

private:
    RandomAccessFile(std::intptr_t handle, std::filesystem::path path)
        : handle_(handle), path_(std::move(path)) {}

    std::intptr_t handle_;  // a descriptor, or a HANDLE on Windows
    std::filesystem::path path_;
    // On Windows, the file mapping object that views come from, made for the first view; 0 until
    // then.
    std::intptr_t mapping_ = 0;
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
