#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "engine/byte_file.h"
#include "engine/key_finder.h"
#include "engine/option_table.h"

namespace kevo {

struct ChainHit {
    int key;                       // index into OptionKeys
    std::uint64_t value_position;  // 1-based byte position of the value digit (key end + 3)
    std::optional<char> value;     // the byte there; none when the file ends before it

    bool operator==(const ChainHit&) const = default;
};

// Takes each key met, in file order, once its value byte has been seen (or the file has ended
// before it); returns false to end the scan there.
using HitHandler = std::function<bool(const ChainHit& hit)>;

// The reason a load gives when the file was cut short while it was read: the system gives none.
std::error_code FileCutShortError();

// Follows the simulator's chain of keys through a file's bytes, handed to it stretch after stretch
// in file order: a window as wide as the key expected next slides over them, and each key met sets
// the width for the one after it. It searches each stretch for the keys of the current width
// instead of comparing every window in turn, and keeps only the few bytes a window or a value
// digit still needs across the end of a stretch, so a stretch may be of any length, down to one
// byte. Hits are handed on as they are met and never gathered.
class ChainStep {
public:
    // `finders` are indexed by window width and outlive the step, as does `on_hit`.
    ChainStep(std::span<const KeyFinder> finders, const HitHandler& on_hit);

    // Walks the file's next bytes; `last` when no byte follows them. Returns false once the scan
    // is over: the chain ended, the handler ended it, or these were the last bytes.
    bool Walk(std::span<const char> bytes, bool last);

private:
    // Room for the bytes kept across the end of a stretch (fewer than a key's length, or the two
    // up to a value digit), and for as many of the next stretch joined to them.
    static constexpr std::size_t kCarryRoom = 64;
    static_assert(kCarryRoom >= kMaxKeyLength + kValueOffset);

    // Slides the window over `size` bytes from file offset `base`, which hold every byte from the
    // current window's start on. Returns false once the scan is over.
    bool Over(const char* bytes, std::uint64_t base, std::size_t size, bool last);
    // Keeps what the next stretch's windows and a pending value need of these bytes.
    void Keep(const char* bytes, std::uint64_t base, std::size_t size);

    std::span<const KeyFinder> finders_;
    const HitHandler& on_hit_;
    std::uint64_t next_ = 0;  // the file offset of the next byte to be handed in
    // The current window: its 0-based file offset and width.
    std::uint64_t start_;
    std::size_t width_;
    std::optional<ChainHit> pending_;  // a key met whose value byte has not been seen yet
    bool chain_ended_ = false;
    bool over_ = false;
    std::size_t kept_ = 0;  // the bytes just before next_ kept in carry_
    char carry_[kCarryRoom];
    char joint_[2 * kCarryRoom];
};

// The one scan both passes share: reads the file chunk after chunk on the calling thread into one
// buffer, so memory stays the same whatever the file's size, and hands each chunk to a chain step.
class ChainScanner {
public:
    static constexpr std::size_t kDefaultChunkSize = std::size_t{256} << 10;

    // Throws std::invalid_argument for a chunk size of 0. An unsupported method falls back to the
    // fastest one the processor has.
    explicit ChainScanner(std::size_t chunk_size = kDefaultChunkSize,
                          SearchMethod method = KeyFinder::Fastest());

    // Returns the read error that cut the scan short; none when the chain or the file ended, or
    // the handler ended the scan.
    std::error_code Scan(ByteFile& file, const HitHandler& on_hit);

private:
    std::size_t chunk_size_;
    std::span<const KeyFinder> finders_;  // indexed by window width
    std::unique_ptr<char[]> storage_;     // the chunk buffer, with room to align it
    char* chunk_;                         // where each chunk is read to, aligned
};

}  // namespace kevo
