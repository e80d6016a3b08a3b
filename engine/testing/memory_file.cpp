#include "engine/testing/memory_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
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
    return fault_ == kind && calls_before >= calls_before_fault_;
}

bool MemoryFile::ChangePending() const {
    const std::lock_guard lock(mutex_);
    return change_.has_value();
}

int MemoryFile::reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
}

int MemoryFile::views() const {
    const std::lock_guard lock(mutex_);
    return views_;
}

void MemoryFile::ChangeAfterReads(int reads, std::string bytes) {
    const std::lock_guard lock(mutex_);
    change_after_reads_ = reads;
    change_ = std::move(bytes);
}

void MemoryFile::ChangeIfDue() {
    if (change_ && reads_ + views_ >= change_after_reads_) {
        bytes_ = *std::move(change_);
        change_.reset();
    }
}

IoResult MemoryFile::ReadAt(std::uint64_t offset, std::span<char> into) {
    const std::lock_guard lock(mutex_);
    ChangeIfDue();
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

IoResult MemoryFile::WriteAt(std::uint64_t offset, std::span<const char> bytes) {
    const std::lock_guard lock(mutex_);
    ChangeIfDue();
    const int writes_before = writes_++;
    const bool fails = Strikes(Fault::WriteError, writes_before);
    const std::size_t count = fails                                       ? 0
                              : Strikes(Fault::ShortWrite, writes_before) ? bytes.size() / 2
                                                                          : bytes.size();
    if (logging_) {
        write_log_.push_back({offset, count});
    }
    if (fails) {
        return {0, InjectedError()};
    }
    if (bytes_.size() < offset + count) {
        bytes_.resize(offset + count, '\0');
    }
    std::memcpy(bytes_.data() + offset, bytes.data(), count);
    synced_ = false;
    return {count, {}};
}

SizeResult MemoryFile::Size() {
    const std::lock_guard lock(mutex_);
    ChangeIfDue();
    if (Strikes(Fault::SizeError, sizes_++)) {
        return {0, InjectedError()};
    }
    return {bytes_.size(), {}};
}

std::error_code MemoryFile::Sync() {
    const std::lock_guard lock(mutex_);
    if (Strikes(Fault::SyncError, syncs_++)) {
        return InjectedError();
    }
    synced_ = true;
    return {};
}

std::error_code MemoryFile::Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    if (Strikes(Fault::CloseError, closes_++)) {
        return InjectedError();
    }
    return {};
}

class MemoryFile::MemoryView final : public FileView {
public:
    MemoryView(MemoryFile& file, std::uint64_t offset, std::size_t length)
        : file_(file), end_(offset + length), bytes_(length, '\0') {
        if (offset < file.bytes_.size()) {
            file.bytes_.copy(bytes_.data(), length, static_cast<std::size_t>(offset));
        }
    }

    std::span<const char> Bytes() const override { return bytes_; }

    bool Lost() const override {
        const std::lock_guard lock(file_.mutex_);
        file_.ChangeIfDue();
        return file_.bytes_.size() < end_;
    }

private:
    MemoryFile& file_;
    std::uint64_t end_;
    std::string bytes_;
};

ViewResult MemoryFile::View(std::uint64_t offset, std::size_t length) {
    const std::lock_guard lock(mutex_);
    ChangeIfDue();
    if (Strikes(Fault::ViewError, views_++)) {
        return {nullptr, InjectedError()};
    }
    if (view_alignment_ == 0 || offset % view_alignment_ != 0 || length == 0) {
        return {nullptr, std::make_error_code(std::errc::invalid_argument)};
    }
    return {std::make_unique<MemoryView>(*this, offset, length), {}};
}

}  // namespace kevo::test
