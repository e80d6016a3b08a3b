#pragma once

#include <cstdint>
#include <filesystem>

namespace kevo::bench {

// A mission-like text file of exactly `size` bytes whose chain breaks after its first key: it
// holds "Immortal" near the start and, later, every key but the two of the width expected next,
// so a load pass meets one key and then scans to the end.
void WriteBenchFile(const std::filesystem::path& file, std::uint64_t size);

// A file of exactly `size` bytes (or the chain's head, if longer) that makes the chain meet a key
// every ten bytes: the keys up to the one whose next width is that of "PadLock", then "PadLock"
// entries back to back to the end, as "PadLock" sets the width to its own.
void WriteRepeatedKeyFile(const std::filesystem::path& file, std::uint64_t size);

// The fifteen keys, one a line, as ripgrep's -f takes them.
void WriteKeysFile(const std::filesystem::path& file);

}  // namespace kevo::bench
