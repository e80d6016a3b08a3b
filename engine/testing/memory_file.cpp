/*
 * Serves reads and views out of one string, and makes calls fail or the contents change at a set
 * point. Reads, view requests and stores share one call count, which decides when the pending
 * contents are swapped in, while each kind of fault is timed by a counter of its own. A view
 * refers to the file instead of copying it, so the file must outlive its views.
 */
#include "engine/testing/memory_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace kevo::test {

namespace {

std::error_code InjectedError() {
    return std::make_error_code(std::errc::io_error);
}

}  // namespace

MemoryFile::MemoryFile(std::string bytes, Fault fault, int calls_before_fault)
    : bytes_(std::move(bytes)), fault_(fault), calls_before_fault_(calls_before_fault) {}

bool MemoryFile::Strikes(Fault kind, int calls_before) const {
    // With calls_before_fault_ at 2, the calls with 0 and 1 before them pass, and the third fails.
    return fault_ == kind && calls_before >= calls_before_fault_;
}

void MemoryFile::ChangeAfterCalls(int calls, std::string bytes) {
    // Counted from the calls already made: after 5 calls, an argument of 2 gives 7, so two more
    // calls meet the old bytes and the third the new ones.
    change_after_calls_ = calls_ + calls;
    change_ = std::move(bytes);
}

void MemoryFile::Call() {
    if (change_ && calls_ >= change_after_calls_) {
        bytes_ = *std::move(change_);
        change_.reset();
    }
    ++calls_;
}

IoResult MemoryFile::ReadAt(std::uint64_t offset, std::span<char> into) {
    Call();
    // The count rises whichever fault is set, and for failed reads too.
    if (Strikes(Fault::ReadError, reads_++)) {
        return {0, InjectedError()};
    }
    if (offset >= bytes_.size()) {
        return {};
    }
    const std::size_t count =
        std::min(into.size(), static_cast<std::size_t>(bytes_.size() - offset));
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return {count, {}};
}

SizeResult MemoryFile::Size() {
    if (Strikes(Fault::SizeError, sizes_++)) {
        return {0, InjectedError()};
    }
    return {bytes_.size(), {}};
}

std::error_code MemoryFile::Sync() {
    if (Strikes(Fault::SyncError, syncs_++)) {
        return InjectedError();
    }
    synced_ = true;
    return {};
}

std::error_code MemoryFile::Close() {
    // Set ahead of the fault check, so a close that reports an error still leaves the file closed.
    closed_ = true;
    if (Strikes(Fault::CloseError, closes_++)) {
        return InjectedError();
    }
    return {};
}

// Stores into the file's own bytes, as a shared mapping does; a byte past the file's current end
// is lost, as the system's mapping loses a page past it.
class MemoryFile::MemoryView final : public FileView {
public:
    MemoryView(MemoryFile& file, std::uint64_t offset, std::size_t length)
        : file_(file), offset_(offset), length_(length) {}

    std::span<const char> Bytes() const override {
        const std::size_t held = Held();
        // Worked out at each call, because a swap of the contents replaces the buffer and ends the
        // use of earlier spans.
        return {file_.bytes_.data() + (held == 0 ? 0 : offset_), held};
    }

    bool CompareAndSet(std::size_t at, char expected, char desired) override {
        // Comes before the checks, so that a change due now is what the comparison meets.
        file_.Call();
        const std::uint64_t offset = offset_ + at;
        if (offset >= file_.bytes_.size()) {
            lost_ = true;
            return false;
        }
        if (file_.bytes_[offset] != expected) {
            return false;
        }
        file_.bytes_[offset] = desired;
        file_.stores_.push_back(offset);
        file_.synced_ = false;
        return true;
    }

    std::error_code Flush() override {
        return file_.Strikes(Fault::FlushError, file_.flushes_++) ? InjectedError()
                                                                  : std::error_code{};
    }

    // A view of 64 bytes at offset 64 needs 128 bytes: contents cut to 100 make it lost even
    // without a store.
    bool Lost() const override { return lost_ || file_.bytes_.size() < offset_ + length_; }

private:
    std::size_t Held() const {
        return offset_ >= file_.bytes_.size()
                   ? 0
                   : std::min<std::size_t>(length_, file_.bytes_.size() - offset_);
    }

    MemoryFile& file_;
    std::uint64_t offset_;
    std::size_t length_;
    bool lost_ = false;
};

ViewResult MemoryFile::View(std::uint64_t offset, std::size_t length) {
    Call();
    if (Strikes(Fault::ViewError, views_++)) {
        return {nullptr, InjectedError()};
    }
    if (offset % view_alignment_ != 0 || length == 0 || offset + length > bytes_.size()) {
        return {nullptr, std::make_error_code(std::errc::invalid_argument)};
    }
    return {std::make_unique<MemoryView>(*this, offset, length), {}};
}

}  // namespace kevo::test
