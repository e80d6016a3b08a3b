#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A stretch of a file mapped into memory for reading, there for as long as the view lives, and
// read on the thread that made it. Reading it never ends the program, even where another program
// cuts the file short meanwhile or the system cannot fetch a page: the bytes it cannot give then
// read as zeros, and Lost() tells.
class FileView {
public:
    virtual ~FileView() = default;

    virtual std::span<const char> Bytes() const = 0;
    // Whether some bytes of the view were read after they were lost, so that what was read is not
    // the file as it is or was.
    virtual bool Lost() const = 0;
};

struct ViewResult {
    std::unique_ptr<FileView> view;  // none when the stretch could not be mapped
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

    // Views of the file start at whole multiples of this many bytes; 0 for a file that cannot be
    // mapped, which a file is unless it says otherwise.
    virtual std::size_t ViewAlignment() const { return 0; }
    // Maps `length` bytes from `offset`, a multiple of ViewAlignment(), all within the file.
    virtual ViewResult View(std::uint64_t /*offset*/, std::size_t /*length*/) {
        return {nullptr, std::make_error_code(std::errc::not_supported)};
    }
};

}  // namespace kevo
