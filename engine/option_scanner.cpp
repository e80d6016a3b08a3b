#include "engine/option_scanner.h"

#include <numeric>
#include <optional>
#include <utility>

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

PassResult ReadOptions(ByteFile& file, OptionState& state, std::size_t chunk_size) {
    PassResult result;
    // Each key's cells depend only on the last value of it that they can take, so one digit per
    // key is all the scan needs to keep. The cells change only once the whole file has been read:
    // a read that fails part way leaves every cell as it was, and each cell is set at most once,
    // so an observer hears its final value only.
    std::array<std::optional<char>, OptionKeys.size()> last_value;
    ChainScanner scanner(chunk_size);
    const std::error_code error = scanner.Scan(file, [&](const ChainHit& hit) {
        ++result.times_met[Row(hit)];
        if (hit.value && Decodes(OptionKeys[Row(hit)], *hit.value)) {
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
    std::error_code write_error;
    ChainScanner scanner(chunk_size);
    // Each digit is written as its key is met. The scanner may already hold the old byte in its
    // chunk, and later windows over it see that one instead: that meets the same keys, as a digit
    // only ever replaces a digit and no key contains one, and no later key has its value there.
    const std::error_code read_error = scanner.Scan(file, [&](const ChainHit& hit) {
        ++result.times_met[Row(hit)];
        // Writing past the end would grow the file, and writing over a byte that is no digit would
        // damage whatever the key's value really is; such a key keeps its byte.
        if (!hit.value || !IsAsciiDigit(*hit.value)) {
            return true;
        }
        const IoResult written = file.WriteAt(hit.value_position - 1, {&digits[Row(hit)], 1});
        if (written.error || written.count != 1) {
            write_error = written.error ? written.error : std::make_error_code(std::errc::io_error);
            return false;
        }
        ++result.values_used[Row(hit)];
        return true;
    });
    if (write_error) {
        return Ended(std::move(result), PassStatus::WriteFailed, write_error);
    }
    if (read_error) {
        return Ended(std::move(result), PassStatus::ReadFailed, read_error);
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
