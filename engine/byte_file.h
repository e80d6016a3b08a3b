#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>

namespace kevo {

struct IoResult {
    std::size_t count = 0;  // bytes moved
    std::error_code error;
};

struct SizeResult {
    std::uint64_t size = 0;  // bytes in the file
    std::error_code error;
};

// An open file addressed by byte offset (0-based). The passes only ever see this interface, so
// tests can hand them files that fail on cue.
class ByteFile {
public:
    virtual ~ByteFile() = default;

    // Fills `into` from `offset` on; fewer bytes than asked for only where the file ends.
    virtual IoResult ReadAt(std::uint64_t offset, std::span<char> into) = 0;
    // May move fewer bytes than asked for without an error: the caller decides what a short write
    // means.
    virtual IoResult WriteAt(std::uint64_t offset, std::span<const char> bytes) = 0;
    // The file's length as it is now, which another program may have changed since it was read.
    virtual SizeResult Size() = 0;
    // Returns once everything written so far is on the disk.
    virtual std::error_code Sync() = 0;
    virtual std::error_code Close() = 0;
};

}  // namespace kevo
