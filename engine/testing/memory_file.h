#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <system_error>

#include "engine/byte_file.h"

namespace kevo::test {

// A file held in memory that behaves like a regular file (a write past the end grows it with zero
// bytes) and can fail one kind of call on cue.
class MemoryFile final : public ByteFile {
public:
    enum class Fault { None, ReadError, WriteError, ShortWrite, SyncError, CloseError };

    // The fault strikes the call of its kind that follows `calls_before_fault` good ones, and
    // every one after it.
    explicit MemoryFile(std::string bytes, Fault fault = Fault::None, int calls_before_fault = 0);

    IoResult ReadAt(std::uint64_t offset, std::span<char> into) override;
    IoResult WriteAt(std::uint64_t offset, std::span<const char> bytes) override;
    std::error_code Sync() override;
    std::error_code Close() override;

    const std::string& bytes() const { return bytes_; }
    int reads() const { return reads_; }
    int writes() const { return writes_; }
    bool synced() const { return synced_; }
    bool closed() const { return closed_; }

private:
    // Whether the fault strikes a call of this kind, given how many such calls came before it.
    bool Strikes(Fault kind, int calls_before) const;

    std::string bytes_;
    Fault fault_;
    int calls_before_fault_;
    int reads_ = 0;
    int writes_ = 0;
    int syncs_ = 0;
    int closes_ = 0;
    bool synced_ = false;
    bool closed_ = false;
};

}  // namespace kevo::test
