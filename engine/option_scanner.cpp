#include "engine/option_scanner.h"

#include "engine/random_access_file.h"

namespace kevo {

namespace {

PassResult Failure(PassStatus status, std::error_code error) {
    return {status, error, {}};
}

}  // namespace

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
    ChainScanner scanner(chunk_size);
    const ChainScan scan = scanner.Scan(file);
    // The cells change only once the whole file has been read, so a read that fails part way
    // leaves every cell as it was.
    if (scan.error) {
        return Failure(PassStatus::ReadFailed, scan.error);
    }
    PassResult result;
    result.hits.reserve(scan.hits.size());
    for (const ChainHit& hit : scan.hits) {
        const OptionKey& key = OptionKeys[static_cast<std::size_t>(hit.key)];
        const bool used = hit.value && DecodeValue(key, *hit.value, state);
        result.hits.push_back({hit.key, hit.value_position, used});
    }
    return result;
}

PassResult WriteOptions(ByteFile& file, const OptionState& state, std::size_t chunk_size) {
    // The whole chain is found before the first digit is written, and that meets the same keys as
    // writing each digit before the next window is read: a digit only ever replaces a digit, so a
    // window over a written byte holds a digit there before and after, and no key contains one.
    // Scanning first also means a read that fails part way leaves the file untouched.
    ChainScanner scanner(chunk_size);
    const ChainScan scan = scanner.Scan(file);
    if (scan.error) {
        return Failure(PassStatus::ReadFailed, scan.error);
    }
    PassResult result;
    result.hits.reserve(scan.hits.size());
    for (const ChainHit& hit : scan.hits) {
        // Writing past the end would grow the file, and writing over a byte that is no digit would
        // damage whatever the key's value really is; such a key keeps its byte.
        if (!hit.value || !IsAsciiDigit(*hit.value)) {
            result.hits.push_back({hit.key, hit.value_position, false});
            continue;
        }
        const char digit = EncodeValue(OptionKeys[static_cast<std::size_t>(hit.key)], state);
        const IoResult written = file.WriteAt(hit.value_position - 1, {&digit, 1});
        if (written.error || written.count != 1) {
            return Failure(
                PassStatus::WriteFailed,
                written.error ? written.error : std::make_error_code(std::errc::io_error));
        }
        result.hits.push_back({hit.key, hit.value_position, true});
    }
    if (const std::error_code error = file.Sync()) {
        return Failure(PassStatus::WriteFailed, error);
    }
    if (const std::error_code error = file.Close()) {
        return Failure(PassStatus::WriteFailed, error);
    }
    return result;
}

}  // namespace kevo
