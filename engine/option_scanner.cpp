#include "engine/option_scanner.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "engine/random_access_file.h"

namespace kevo {

namespace {

// The result of a pass that failed after it had counted what it met.
PassResult Ended(PassResult result, PassStatus status, std::error_code error = {}) {
    result.status = status;
    result.error = error;
    return result;
}

PassResult Failure(PassStatus status, std::error_code error) {
    return Ended({}, status, error);
}

std::size_t Row(const ChainHit& hit) {
    return static_cast<std::size_t>(hit.key);
}

struct Outcome {
    PassStatus status = PassStatus::Ok;
    std::error_code error;

    bool ok() const { return status == PassStatus::Ok; }
};

// Writes the save's digits through views of the file, one view at a time and in file order, each
// by one compare-and-set of its byte: a store through a view never lengthens the file, and a digit
// another program has written over since the load is left as that program left it.
class DigitWriter {
public:
    // Each view costs a mapping, a flush and a release; views this large cost next to nothing
    // beside the scan, and the file's own pages are all they hold.
    static constexpr std::size_t kViewSize = std::size_t{16} << 20;

    // `size` is the file's length when the writes begin; a view reaches no further.
    DigitWriter(ByteFile& file, std::uint64_t size) : file_(file), size_(size) {}

    // Sets the value byte of the key to `digit` where it holds `loaded`, and the key is still
    // there: a key another program has renamed since the file was compared with the record is a
    // change as much as a digit is.
    Outcome Set(const ChainHit& hit, char loaded, char digit) {
        const std::uint64_t offset = hit.value_position - 1;
        const std::string_view key = OptionKeys[static_cast<std::size_t>(hit.key)].text;
        const std::uint64_t key_start = offset - (kValueOffset - 1) - key.size();
        if (offset >= size_) {
            return {PassStatus::FileChanged, {}};
        }
        if (!view_ || key_start < view_offset_ || offset - view_offset_ >= bytes_.size()) {
            if (const Outcome released = Release(); !released.ok()) {
                return released;
            }
            const std::size_t alignment = file_.ViewAlignment();
            view_offset_ = key_start / alignment * alignment;
            const auto length = static_cast<std::size_t>(
                std::min<std::uint64_t>(RoundUp(kViewSize, alignment), size_ - view_offset_));
            ViewResult mapped = file_.View(view_offset_, length);
            if (!mapped.view) {
                // A file cut short meanwhile cannot be mapped as far as it was long.
                const SizeResult now = file_.Size();
                if (!now.error && now.size < view_offset_ + length) {
                    return {PassStatus::FileChanged, {}};
                }
                return {PassStatus::WriteFailed, mapped.error};
            }
            view_ = std::move(mapped.view);
            bytes_ = view_->Bytes();
        }
        const std::span<const char> bytes = view_->Bytes();
        const auto key_at = static_cast<std::size_t>(key_start - view_offset_);
        if (!std::equal(key.begin(), key.end(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(key_at)) ||
            !view_->CompareAndSet(static_cast<std::size_t>(offset - view_offset_), loaded, digit) ||
            view_->Lost()) {
            return {PassStatus::FileChanged, {}};
        }
        return {};
    }

    // Hands the digits of the last view to the file; the view goes.
    Outcome Release() {
        if (!view_) {
            return {};
        }
        const std::error_code error = view_->Flush();
        const bool lost = view_->Lost();
        view_.reset();
        if (lost) {
            return {PassStatus::FileChanged, {}};
        }
        if (error) {
            return {PassStatus::WriteFailed, error};
        }
        return {};
    }

private:
    static std::size_t RoundUp(std::size_t size, std::size_t alignment) {
        return (size + alignment - 1) / alignment * alignment;
    }

    ByteFile& file_;
    std::uint64_t size_;
    std::unique_ptr<FileView> view_;
    std::span<const char> bytes_;  // the view's
    std::uint64_t view_offset_ = 0;
};

// Whether the file holds, within its current end, the keys the load met at the places it met them,
// with the bytes it read after them. Counts the keys met into `result`.
Outcome CompareWithRecord(ByteFile& file, const LoadRecord& record, std::size_t chunk_size,
                          PassResult& result) {
    LoadRecord::Cursor loaded(record);
    bool same = true;
    ChainScanner scanner(chunk_size);
    const std::error_code error = scanner.Scan(file, [&](const ChainHit& hit) {
        ++result.times_met[Row(hit)];
        const std::optional<ChainHit> then = loaded.Next();
        same = then && *then == hit;
        return same;
    });
    if (error) {
        return {PassStatus::ReadFailed, error};
    }
    if (!same || loaded.Next()) {
        return {PassStatus::FileChanged, {}};
    }
    return {};
}

}  // namespace

std::uint64_t PassResult::HitCount() const {
    return std::accumulate(times_met.begin(), times_met.end(), std::uint64_t{0});
}

PassResult ReadOptions(const std::filesystem::path& file, OptionState& state, LoadRecord* record) {
    OpenedFile opened = RandomAccessFile::Open(file, AccessMode::Read);
    if (!opened.file) {
        return Failure(opened.status, opened.error);
    }
    // Nothing was written through this handle, so closing it can lose nothing; the destructor
    // does it.
    return ReadOptions(*opened.file, state, record);
}

PassResult WriteOptions(const std::filesystem::path& file, const OptionState& state,
                        LoadRecord& record) {
    OpenedFile opened = RandomAccessFile::Open(file, AccessMode::ReadWrite);
    if (!opened.file) {
        return Failure(opened.status, opened.error);
    }
    return WriteOptions(*opened.file, state, record);
}

PassResult ReadOptions(ByteFile& file, OptionState& state, LoadRecord* record,
                       std::size_t chunk_size) {
    const SizeResult size = file.Size();
    if (size.error) {
        return Failure(PassStatus::ReadFailed, size.error);
    }
    PassResult result;
    // Each key's cells depend only on the last value of it that they can take, so one digit per
    // key is all the cells need. The cells change only once the whole file has been read: a read
    // that fails part way leaves every cell as it was, and each cell is set at most once, so an
    // observer hears its final value only.
    std::array<std::optional<char>, OptionKeys.size()> last_value;
    LoadRecord read;
    ChainScanner scanner(chunk_size);
    const std::error_code error = scanner.Scan(file, [&](const ChainHit& hit) {
        ++result.times_met[Row(hit)];
        if (hit.value && IsValueFor(OptionKeys[Row(hit)], *hit.value)) {
            last_value[Row(hit)] = hit.value;
            ++result.values_used[Row(hit)];
        }
        if (record != nullptr) {
            read.Add(hit);
        }
        return true;
    });
    if (error) {
        return Failure(PassStatus::ReadFailed, error);
    }
    // A file cut short while it was read may have lost keys the scan would otherwise have met.
    const SizeResult now = file.Size();
    if (!now.error && now.size < size.size) {
        return Failure(PassStatus::ReadFailed, FileCutShortError());
    }
    for (std::size_t k = 0; k < OptionKeys.size(); ++k) {
        if (last_value[k]) {
            DecodeValue(OptionKeys[k], *last_value[k], state);
        }
    }
    if (record != nullptr) {
        *record = std::move(read);
    }
    return result;
}

PassResult WriteOptions(ByteFile& file, const OptionState& state, LoadRecord& record,
                        std::size_t chunk_size) {
    // The state does not change while the pass runs, so each key's digit is the same at every hit.
    std::array<char, OptionKeys.size()> digits{};
    for (std::size_t k = 0; k < OptionKeys.size(); ++k) {
        digits[k] = EncodeValue(OptionKeys[k], state);
    }
    PassResult result;
    if (const Outcome same = CompareWithRecord(file, record, chunk_size, result); !same.ok()) {
        return Ended(std::move(result), same.status, same.error);
    }
    const SizeResult size = file.Size();
    if (size.error) {
        return Ended(std::move(result), PassStatus::ReadFailed, size.error);
    }
    DigitWriter writer(file, size.size);
    LoadRecord::Cursor hits(record);
    // Where the last key the load met ends, with its value where the file held one: a file cut
    // short before that has lost a key or a value.
    std::uint64_t last_end = 0;
    while (const std::optional<ChainHit> hit = hits.Next()) {
        const std::size_t k = Row(*hit);
        last_end = hit->value ? hit->value_position : hit->value_position - kValueOffset;
        // A byte that is no value for its key is whatever the file means there, not a digit the
        // cells stand for; it is never written.
        if (!hit->value || !IsValueFor(OptionKeys[k], *hit->value)) {
            continue;
        }
        if (*hit->value != digits[k]) {
            if (const Outcome set = writer.Set(*hit, *hit->value, digits[k]); !set.ok()) {
                return Ended(std::move(result), set.status, set.error);
            }
            record.SetValue(hits, digits[k]);
        }
        ++result.values_used[k];
    }
    if (const Outcome released = writer.Release(); !released.ok()) {
        return Ended(std::move(result), released.status, released.error);
    }
    if (const SizeResult now = file.Size(); now.error || now.size < last_end) {
        return Ended(std::move(result),
                     now.error ? PassStatus::ReadFailed : PassStatus::FileChanged, now.error);
    }
    if (const std::error_code error = file.Sync()) {
        return Ended(std::move(result), PassStatus::WriteFailed, error);
    }
    // Digits that reached a file no longer at the path reached nobody who opens it.
    if (!file.StillAtItsPath()) {
        return Ended(std::move(result), PassStatus::FileChanged);
    }
    if (const std::error_code error = file.Close()) {
        return Ended(std::move(result), PassStatus::WriteFailed, error);
    }
    return result;
}

bool SaveKeepsKey(const LoadRecord& record, const OptionState& state, int key) {
    const OptionKey& row = OptionKeys[static_cast<std::size_t>(key)];
    const char digit = EncodeValue(row, state);
    return record.EveryValueOf(
        key, [&](char value) { return !IsValueFor(row, value) || value == digit; });
}

}  // namespace kevo
