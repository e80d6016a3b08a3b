#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/byte_file.h"

namespace kevo::test {

// A file held in memory that behaves like a regular file mapped by the system (a view stores into
// the file's own bytes, and a byte past the file's current end is lost), can fail one kind of call
// on cue, and can be changed by "another program" part way.
class MemoryFile final : public ByteFile {
public:
    enum class Fault {
        None,
        ReadError,
        SizeError,
        SyncError,
        CloseError,
        ViewError,
        FlushError,
    };

    // The fault strikes the call of its kind that follows `calls_before_fault` good ones, and
    // every one after it.
    explicit MemoryFile(std::string bytes, Fault fault = Fault::None, int calls_before_fault = 0);

    // Once `calls` reads, views and stores have been made, the next call finds the file holding
    // `bytes` instead, as if another program had written it in between.
    void ChangeAfterCalls(int calls, std::string bytes);
    // Whether a change asked for has happened yet.
    bool ChangePending() const { return change_.has_value(); }
    // From now on the path names another file, as after a fresh copy was renamed over it.
    void Replace() { at_its_path_ = false; }
    // Views start at multiples of this many bytes (64 unless told).
    void SetViewAlignment(std::size_t alignment) { view_alignment_ = alignment; }

    IoResult ReadAt(std::uint64_t offset, std::span<char> into) override;
    SizeResult Size() override;
    std::error_code Sync() override;
    bool StillAtItsPath() override { return at_its_path_; }
    std::error_code Close() override;
    std::size_t ViewAlignment() const override { return view_alignment_; }
    ViewResult View(std::uint64_t offset, std::size_t length) override;

    const std::string& bytes() const { return bytes_; }
    int reads() const { return reads_; }
    // Every byte stored through a view, by offset, in order.
    const std::vector<std::uint64_t>& stores() const { return stores_; }
    bool synced() const { return synced_; }
    bool closed() const { return closed_; }

private:
    class MemoryView;

    // Whether the fault strikes a call of this kind, given how many such calls came before it.
    bool Strikes(Fault kind, int calls_before) const;
    // Counts a call, and lets the outside change happen first if its time has come.
    void Call();

    std::string bytes_;
    Fault fault_;
    int calls_before_fault_;
    int calls_ = 0;
    int change_after_calls_ = 0;
    std::optional<std::string> change_;
    bool at_its_path_ = true;
    std::size_t view_alignment_ = 64;
    int reads_ = 0;
    int sizes_ = 0;
    int syncs_ = 0;
    int closes_ = 0;
    int views_ = 0;
    int flushes_ = 0;
    std::vector<std::uint64_t> stores_;
    bool synced_ = true;
    bool closed_ = false;
};

}  // namespace kevo::test
