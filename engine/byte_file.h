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

// A stretch of a file mapped into memory for reading and writing, there for as long as the view
// lives, and used on the thread that made it. A store through it never lengthens the file. Using it
// never ends the program, even where another program cuts the file short meanwhile or the system
// cannot fetch a page: the bytes it cannot give then read as zeros (and are no longer the file's),
// and Lost() tells.
class FileView {
public:
    virtual ~FileView() = default;

    virtual std::span<const char> Bytes() const = 0;
    // Replaces the byte at `at` with `desired` in one step, only where it holds `expected` at that
    // instant: another program's write to the same byte lands either before (and then this one
    // does not) or after.
    virtual bool CompareAndSet(std::size_t at, char expected, char desired) = 0;
    // Hands what was stored through the view to the file (not yet to the disk).
    virtual std::error_code Flush() = 0;
    // Whether some bytes of the view were used after they were lost, so that what was read or
    // stored there is not the file's.
    virtual bool Lost() const = 0;
};

struct ViewResult {
    std::unique_ptr<FileView> view;  // none when the stretch could not be mapped
    std::error_code error;
};

// An open file addressed by byte offset (0-based). The passes only ever see this interface, so
// tests can hand them files that fail or change on cue.
class ByteFile {
public:
    virtual ~ByteFile() = default;

    // Fills `into` from `offset` on; fewer bytes than asked for only where the file ends.
    virtual IoResult ReadAt(std::uint64_t offset, std::span<char> into) = 0;
    // The file's length as it is now, which another program may have changed since it was read.
    virtual SizeResult Size() = 0;
    // Returns once everything written so far is on the disk.
    virtual std::error_code Sync() = 0;
    // Whether the path the file was opened by still names this very file: not replaced by another
    // (a fresh copy renamed over it) nor removed.
    virtual bool StillAtItsPath() = 0;
    virtual std::error_code Close() = 0;

    // Views of the file start at whole multiples of this many bytes.
    virtual std::size_t ViewAlignment() const = 0;
    // Maps `length` bytes from `offset`, a multiple of ViewAlignment(), all within the file, for
    // reading and writing; a file opened for reading only maps nothing.
    virtual ViewResult View(std::uint64_t offset, std::size_t length) = 0;
};

}  // namespace kevo
