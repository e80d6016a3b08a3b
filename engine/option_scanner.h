#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/byte_file.h"
#include "engine/chain_scanner.h"
#include "engine/load_record.h"
#include "engine/option_table.h"
#include "engine/pass_status.h"

namespace kevo {

// What a pass did, counted per key (indexed like OptionKeys).
struct PassResult {
    using Counts = std::array<std::uint64_t, OptionKeys.size()>;

    PassStatus status = PassStatus::Ok;
    std::error_code error;  // the system's reason when status is not Ok, none for FileChanged
    // How often the chain met each key.
    Counts times_met{};
    // Of those, how many values the pass used: for the load pass, the values the key's cells can
    // take (the last of them is what the cells hold); for the save pass, the digits that hold the
    // key's value now, written or already holding it.
    Counts values_used{};

    bool ok() const { return status == PassStatus::Ok; }
    bool Met(int key) const { return times_met.at(static_cast<std::size_t>(key)) != 0; }
    // How many keys the chain met in all.
    std::uint64_t HitCount() const;
};

// The load pass: follows the chain of keys through the file and reads each met key's value digit
// into the state; a key met more than once leaves the last of its values. Where `record` is given,
// it is replaced with what the load read, which a save of the file needs. Opens the file for
// reading only and never creates one. It is all or nothing: a failure changes no cell, leaves the
// record as it was and counts nothing, and that includes a file that another program cuts short
// while it is read (ReadFailed). A value byte that is no value for its key, or lies past the end,
// leaves its cells as they were.
PassResult ReadOptions(const std::filesystem::path& file, OptionState& state,
                       LoadRecord* record = nullptr);

// The save pass, which keeps this promise: it writes a key's value digit only where the file holds,
// at that instant, the byte the load read there (or this program's last save wrote there), and only
// where that byte is a value the key can take, so a byte such as a map filter of 8 stays; it writes
// no other byte and never changes the file's length. Each such byte gets the digit the state
// encodes, unless it holds that already. It reports success only once every digit it meant to
// write is on the disk in the file that still has the name it was opened by. Where the file is not
// what the load read (a key met where the load did not meet it or the other way round, a value
// byte other than the one read, a file replaced or cut short), nothing more is written and the pass
// returns FileChanged: the file is compared with the record before the first write, so nothing is
// written at all unless the change comes while the digits are written. The record is kept up to
// date with the digits written. Opens an existing file for reading and writing, locked against
// other saves and other programs' write locks (InUse).
PassResult WriteOptions(const std::filesystem::path& file, const OptionState& state,
                        LoadRecord& record);

// The two passes over a file already open, which a program that loads and saves under one lock
// uses. The load pass leaves the file open; the save pass syncs and closes it once it has written,
// as those last two steps can still fail.
PassResult ReadOptions(ByteFile& file, OptionState& state, LoadRecord* record = nullptr,
                       std::size_t chunk_size = ChainScanner::kDefaultChunkSize);
PassResult WriteOptions(ByteFile& file, const OptionState& state, LoadRecord& record,
                        std::size_t chunk_size = ChainScanner::kDefaultChunkSize);

// Whether a save of `state` would leave every value byte the load read for the key as it is.
bool SaveKeepsKey(const LoadRecord& record, const OptionState& state, int key);

}  // namespace kevo
