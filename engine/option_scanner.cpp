#include "engine/option_scanner.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "engine/random_access_file.h"

namespace kevo {

namespace {

// The result of a pass that failed after it had counted what it met.
PassResult Ended(PassResult result, PassStatus status, std::error_code error) {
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

struct BatchOutcome {
    PassStatus status = PassStatus::Ok;
    std::error_code error;
};

// The value digits the save pass met within one stretch of the file as long as a chunk, written
// together: one check of the file as it is now and at most one write for the whole stretch. Its
// room is taken once, for the most digits a stretch can hold, so a file of any kind costs the same.
class DigitBatch {
public:
    explicit DigitBatch(std::size_t chunk_size)
        : span_(std::min<std::size_t>(chunk_size, std::numeric_limits<std::uint32_t>::max())),
          bytes_(std::make_unique_for_overwrite<char[]>(span_)) {
        // Two hits of one chain lie at least the shortest key apart, as each key begins after the
        // one before it ends.
        digits_.reserve((span_ - 1) / static_cast<std::size_t>(kMinKeyLength) + 1);
    }

    // Whether the digit at this offset belongs to the stretch; the first digit starts one.
    bool Takes(std::uint64_t offset) const {
        return digits_.empty() || (offset - first_ < span_ && digits_.size() < digits_.capacity());
    }

    // A digit met at `offset`, which held `seen` when the scan read it and is to hold `digit`.
    void Add(std::uint64_t offset, char seen, char digit, int key) {
        if (digits_.empty()) {
            first_ = offset;
        }
        digits_.push_back({static_cast<std::uint32_t>(offset - first_), seen, digit,
                           static_cast<std::uint8_t>(key)});
    }

    // Another program may have written the file since the scan read these bytes. So the digits
    // are written only where the file still holds what the scan saw, and only within its end as
    // it is now; otherwise none of them is written and the pass ends. The bytes between the first
    // and the last digit to change are written back as they were read a moment before.
    BatchOutcome Write(ByteFile& file, PassResult& result) {
        if (digits_.empty()) {
            return {};
        }
        const std::size_t length = digits_.back().at + std::size_t{1};
        const IoResult read = file.ReadAt(first_, {bytes_.get(), length});
        if (read.error) {
            return {PassStatus::ReadFailed, read.error};
        }
        std::optional<std::size_t> from;
        std::size_t to = 0;
        for (const Digit& d : digits_) {
            if (d.at >= read.count || bytes_[d.at] != d.seen) {
                return {PassStatus::FileChanged, {}};
            }
            if (d.seen != d.digit) {
                from = from.value_or(d.at);
                to = d.at + std::size_t{1};
                bytes_[d.at] = d.digit;
            }
        }
        if (from) {
            // Checked right before the write, which would otherwise grow a file cut short
            // meanwhile.
            const SizeResult size = file.Size();
            if (size.error) {
                return {PassStatus::ReadFailed, size.error};
            }
            if (size.size < first_ + to) {
                return {PassStatus::FileChanged, {}};
            }
            const std::size_t count = to - *from;
            const IoResult written = file.WriteAt(first_ + *from, {bytes_.get() + *from, count});
            if (written.error || written.count != count) {
                return {PassStatus::WriteFailed,
                        written.error ? written.error : std::make_error_code(std::errc::io_error)};
            }
        }
        for (const Digit& d : digits_) {
            ++result.values_used[d.key];
        }
        digits_.clear();
        return {};
    }

private:
    struct Digit {
        std::uint32_t at;  // from first_
        char seen;
        char digit;
        std::uint8_t key;
    };

    std::size_t span_;
    std::uint64_t first_ = 0;  // the file offset of the first digit
    std::vector<Digit> digits_;
    std::unique_ptr<char[]> bytes_;  // the stretch as the file holds it now
};

}  // namespace

std::uint64_t PassResult::HitCount() const {
    return std::accumulate(times_met.begin(), times_met.end(), std::uint64_t{0});
}

PassResult ReadOptions(const std::filesystem::path& file, OptionState& state) {
    OpenedFile opened = RandomAccessFile::Open(file, AccessMode::Read);
    if (!opened.file) {
        return Failure(opened.status, opened.error);
    }
    // Nothing was written through this handle, so closing it can lose nothing; the destructor
    // does it.
    return ReadOptions(*opened.file, state);
}

PassResult WriteOptions(const std::filesystem::path& file, const OptionState& state) {
    OpenedFile opened = RandomAccessFile::Open(file, AccessMode::ReadWrite);
    if (!opened.file) {
        return Failure(opened.status, opened.error);
    }
    return WriteOptions(*opened.file, state);
}

PassResult ReadOptions(ByteFile& file, OptionState& state, std::size_t chunk_size,
                       ChainScanner::Ahead ahead) {
    PassResult result;
    // Each key's cells depend only on the last value of it that they can take, so one digit per
    // key is all the scan needs to keep. The cells change only once the whole file has been read:
    // a read that fails part way leaves every cell as it was, and each cell is set at most once,
    // so an observer hears its final value only.
    std::array<std::optional<char>, OptionKeys.size()> last_value;
    ChainScanner scanner(chunk_size);
    const std::error_code error = scanner.ScanAhead(file, ahead, [&](const ChainHit& hit) {
        ++result.times_met[Row(hit)];
        if (hit.value && IsValueFor(OptionKeys[Row(hit)], *hit.value)) {
            last_value[Row(hit)] = hit.value;
            ++result.values_used[Row(hit)];
        }
        return true;
    });
    if (error) {
        return Failure(PassStatus::ReadFailed, error);
    }
    for (std::size_t k = 0; k < OptionKeys.size(); ++k) {
        if (last_value[k]) {
            DecodeValue(OptionKeys[k], *last_value[k], state);
        }
    }
    return result;
}

PassResult WriteOptions(ByteFile& file, const OptionState& state, std::size_t chunk_size) {
    // The state does not change while the pass runs, so each key's digit is the same at every hit.
    std::array<char, OptionKeys.size()> digits{};
    for (std::size_t k = 0; k < OptionKeys.size(); ++k) {
        digits[k] = EncodeValue(OptionKeys[k], state);
    }
    PassResult result;
    ChainScanner scanner(chunk_size);
    DigitBatch batch(chunk_size);
    BatchOutcome outcome;
    // The scanner may still hold the old byte of a digit written meanwhile, and later windows over
    // it see that one: they meet the same keys, as a digit only ever replaces a digit and no key
    // contains one, and no later key has its value there.
    const std::error_code read_error = scanner.Scan(file, [&](const ChainHit& hit) {
        ++result.times_met[Row(hit)];
        // Writing past the end would grow the file, and writing over a byte that is no digit would
        // damage whatever the key's value really is; such a key keeps its byte.
        if (!hit.value || !IsAsciiDigit(*hit.value)) {
            return true;
        }
        const std::uint64_t offset = hit.value_position - 1;
        if (!batch.Takes(offset)) {
            outcome = batch.Write(file, result);
            if (outcome.status != PassStatus::Ok) {
                return false;
            }
        }
        batch.Add(offset, *hit.value, digits[Row(hit)], hit.key);
        return true;
    });
    if (outcome.status != PassStatus::Ok) {
        return Ended(std::move(result), outcome.status, outcome.error);
    }
    if (read_error) {
        return Ended(std::move(result), PassStatus::ReadFailed, read_error);
    }
    outcome = batch.Write(file, result);
    if (outcome.status != PassStatus::Ok) {
        return Ended(std::move(result), outcome.status, outcome.error);
    }
    if (const std::error_code error = file.Sync()) {
        return Ended(std::move(result), PassStatus::WriteFailed, error);
    }
    if (const std::error_code error = file.Close()) {
        return Ended(std::move(result), PassStatus::WriteFailed, error);
    }
    return result;
}

}  // namespace kevo
