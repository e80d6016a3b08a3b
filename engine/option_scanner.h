#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/byte_file.h"
#include "engine/chain_scanner.h"
#include "engine/option_table.h"
#include "engine/pass_status.h"

namespace kevo {

struct KeyHit {
    int key;                       // index into OptionKeys
    std::uint64_t value_position;  // 1-based byte position of the value digit (key end + 3)
    bool value_used;               // false when the value byte was no digit or lay past the end
};

struct PassResult {
    PassStatus status = PassStatus::Ok;
    std::error_code error;     // the system's reason when status is not Ok
    std::vector<KeyHit> hits;  // every key met, in file order

    bool ok() const { return status == PassStatus::Ok; }
};

// The load pass: follows the chain of keys through the file and reads each met key's value digit
// into the state. Opens the file for reading only and never creates one; a failure changes no
// cell. A value byte that is no digit, or lies past the end, leaves its cells as they were.
PassResult ReadOptions(const std::filesystem::path& file, OptionState& state);

// The save pass: runs the same scan and overwrites each met key's value digit from the state, in
// place. Opens an existing file for reading and writing; never creates, grows or truncates it, and
// only replaces bytes that hold a digit. Success means the new digits are on the disk.
PassResult WriteOptions(const std::filesystem::path& file, const OptionState& state);

// The two passes over a file already open, reading it in chunks of the given size. The load pass
// leaves the file open; the save pass syncs and closes it, as its last two steps can still fail.
PassResult ReadOptions(ByteFile& file, OptionState& state,
                       std::size_t chunk_size = ChainScanner::kDefaultChunkSize);
PassResult WriteOptions(ByteFile& file, const OptionState& state,
                        std::size_t chunk_size = ChainScanner::kDefaultChunkSize);

}  // namespace kevo
