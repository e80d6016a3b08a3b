#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/byte_file.h"
#include "engine/chain_scanner.h"
#include "engine/option_table.h"
#include "engine/pass_status.h"

namespace kevo {

// What a pass did, counted per key (indexed like OptionKeys): a summary of fixed size, however
// many keys a file makes the chain meet.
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
// into the state; a key met more than once leaves the last of its values. Opens the file for
// reading only and never creates one, and reads a large file ahead on worker threads. It is all or
// nothing: a failure changes no cell and counts nothing, and that includes a file that another
// program cuts short while it is read (ReadFailed). A value byte that is no digit, or lies past the
// end, leaves its cells as they were.
PassResult ReadOptions(const std::filesystem::path& file, OptionState& state);

// The save pass: runs the same scan and overwrites each met key's value digit from the state, in
// place. Opens an existing file for reading and writing, holding it against other saves (InUse
// while one runs); never creates, grows or truncates it, and only replaces bytes that hold a digit.
// The digits of each chunk are written together, and a digit that holds its value already is not
// written. Before writing, the pass makes sure the file still holds, within its current end, the
// digits the scan read there: where another program changed it meanwhile, nothing more is written
// and the pass returns FileChanged. Success means the new digits are on the disk. A failure part
// way leaves the digits of the chunks before it written: each holds its key's value, so the file is
// sound, only not every key got its digit. The counts tell what was met and set before any failure.
PassResult WriteOptions(const std::filesystem::path& file, const OptionState& state);

// The two passes over a file already open. The load pass reads a file longer than one segment
// ahead on worker threads as `ahead` says (mapping it where no thread can start), and a shorter
// one in chunks of `chunk_size`; a file another program cuts short meanwhile makes it a read
// failure. The save pass always reads chunks,
// since it compares what it is about to write with what the file holds at that moment. The load
// pass leaves the file open; the save pass syncs and closes it once the scan has ended, as those
// last two steps can still fail.
PassResult ReadOptions(ByteFile& file, OptionState& state,
                       std::size_t chunk_size = ChainScanner::kDefaultChunkSize,
                       ChainScanner::Ahead ahead = ChainScanner::DefaultAhead());
PassResult WriteOptions(ByteFile& file, const OptionState& state,
                        std::size_t chunk_size = ChainScanner::kDefaultChunkSize);

}  // namespace kevo
