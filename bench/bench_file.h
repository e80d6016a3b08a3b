#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kevo::bench {

// What fills a benchmark file after its first key.
enum class BenchKind {
    Mission,    // lines of words and numbers, like a mission, and now and then a key
    Printable,  // random printable ASCII and line ends
    Bytes,      // random bytes of every value, as the binary parts of a track
};

// A file of exactly `size` bytes whose chain breaks after its first key: it holds "Immortal" near
// the start and after that never a key of the width expected next, so a load pass meets one key
// and then scans to the end. A mission-like file also holds every other key now and then.
void WriteBenchFile(const std::filesystem::path& file, std::uint64_t size,
                    BenchKind kind = BenchKind::Mission);

// A file of exactly `size` bytes (or the chain's head, if longer) that makes the chain meet a key
// every ten bytes: the keys up to the one whose next width is that of "PadLock", then "PadLock"
// entries back to back to the end, as "PadLock" sets the width to its own.
void WriteRepeatedKeyFile(const std::filesystem::path& file, std::uint64_t size);

// The kind a name ("mission", "printable", "bytes") stands for; none for another name.
std::optional<BenchKind> BenchKindNamed(std::string_view name);

// The fifteen keys, one a line, as ripgrep's -f takes them.
void WriteKeysFile(const std::filesystem::path& file);

}  // namespace kevo::bench
