#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/byte_file.h"

namespace kevo::test {

// A file held in memory that behaves like a regular file (a write past the end grows it with zero
// bytes), can fail one kind of call on cue, can be changed by "another program" part way, and can
// be mapped in views once asked to. Its calls may come from several threads at once, as the load
// pass reads ahead on workers; each call sees the file as it is between two others.
class MemoryFile final : public ByteFile {
public:
    enum class Fault {
        None,
        ReadError,
        WriteError,
        ShortWrite,
        SizeError,
        SyncError,
        CloseError,
        ViewError,
    };

    struct Write {
        std::uint64_t offset;
        std::size_t size;
        bool operator==(const Write&) const = default;
    };

    // The fault strikes the call of its kind that follows `calls_before_fault` good ones, and
    // every one after it.
    explicit MemoryFile(std::string bytes, Fault fault = Fault::None, int calls_before_fault = 0);

    // Once `reads` reads have been answered (views made count as reads), the next call finds the
    // file holding `bytes` instead, as if another program had written it in between.
    void ChangeAfterReads(int reads, std::string bytes);
    // From now on the file can be mapped, in views that start at multiples of `alignment`. A view
    // holds the bytes as they were when it was made, and is lost once the file is shorter than the
    // view's end: the scan then reads zeros there, as it would from the system's mapping.
    void AllowViews(std::size_t alignment) { view_alignment_ = alignment; }
    // Whether a change asked for has happened yet.
    bool ChangePending() const;

    IoResult ReadAt(std::uint64_t offset, std::span<char> into) override;
    IoResult WriteAt(std::uint64_t offset, std::span<const char> bytes) override;
    SizeResult Size() override;
    std::error_code Sync() override;
    std::error_code Close() override;
    std::size_t ViewAlignment() const override { return view_alignment_; }
    ViewResult View(std::uint64_t offset, std::size_t length) override;

    // What these report is only sure once no other thread calls the file.
    const std::string& bytes() const { return bytes_; }
    int reads() const;
    int views() const;
    int writes() const { return writes_; }
    // Once asked for, every write from then on, in order, with the bytes it moved. Off unless
    // asked, as it takes heap for each write.
    void LogWrites() { logging_ = true; }
    const std::vector<Write>& write_log() const { return write_log_; }
    bool synced() const { return synced_; }
    bool closed() const { return closed_; }

private:
    class MemoryView;

    // Whether the fault strikes a call of this kind, given how many such calls came before it.
    bool Strikes(Fault kind, int calls_before) const;
    // Lets the outside change happen, if its time has come; with the lock held.
    void ChangeIfDue();

    mutable std::mutex mutex_;
    std::string bytes_;
    Fault fault_;
    int calls_before_fault_;
    int change_after_reads_ = 0;
    std::optional<std::string> change_;
    int reads_ = 0;
    int writes_ = 0;
    std::size_t view_alignment_ = 0;
    int views_ = 0;
    bool logging_ = false;
    std::vector<Write> write_log_;
    int sizes_ = 0;
    int syncs_ = 0;
    int closes_ = 0;
    bool synced_ = false;
    bool closed_ = false;
};

}  // namespace kevo::test
