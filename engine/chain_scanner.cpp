#include "engine/chain_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/option_table.h"

namespace kevo {

namespace {

// A window never starts at the first byte, so a key at the very start of a file is not met.
constexpr std::uint64_t kFirstStart = 1;

// Room before the chunk for the bytes carried over from the one before: the starts of windows not
// yet looked at (fewer than a key's length) or the bytes up to a value digit still to come.
constexpr std::size_t kCarryRoom = 64;
static_assert(kCarryRoom >= kMaxKeyLength + kValueOffset);

// Chunks start on a cache line, which keeps the system's copy into them and the vector loads fast.
constexpr std::size_t kChunkAlignment = 64;

}  // namespace

ChainScanner::ChainScanner(std::size_t chunk_size, SearchMethod method)
    : chunk_size_(chunk_size),
      storage_(std::make_unique_for_overwrite<char[]>(kCarryRoom + chunk_size + kChunkAlignment)) {
    if (chunk_size == 0) {
        throw std::invalid_argument("a scan reads chunks of at least one byte");
    }
    finders_.reserve(kMaxKeyLength + 1);
    for (int width = 0; width <= kMaxKeyLength; ++width) {
        finders_.emplace_back(width, method);
    }
    void* room = storage_.get() + kCarryRoom;
    std::size_t space = chunk_size + kChunkAlignment;
    chunk_ = static_cast<char*>(std::align(kChunkAlignment, chunk_size, room, space));
}

std::error_code ChainScanner::Scan(ByteFile& file, const HitHandler& on_hit) {
    // The bytes held are [held, held_end) of the buffer; `base` is the file offset of *held.
    const char* held = chunk_;
    const char* held_end = chunk_;
    std::uint64_t base = 0;
    bool file_ended = false;

    // The current window: its 0-based file offset and width.
    std::uint64_t start = kFirstStart;
    std::size_t width = kFirstWidth;
    // A key met whose value digit is not held yet.
    std::optional<ChainHit> pending;
    bool chain_ended = false;

    for (;;) {
        const std::uint64_t end = base + static_cast<std::uint64_t>(held_end - held);
        if (pending) {
            const std::uint64_t value_offset = pending->value_position - 1;
            if (value_offset < end) {
                pending->value = held[value_offset - base];
            }
            if (value_offset < end || file_ended) {
                if (!on_hit(*pending)) {
                    return {};
                }
                pending.reset();
            }
        }
        if (!pending) {
            if (chain_ended) {
                break;
            }
            if (start + width <= end) {
                const std::size_t starts = static_cast<std::size_t>(end - width + 1 - start);
                const std::optional<KeyFinder::Match> match =
                    finders_[width].Find(held + (start - base), starts);
                if (match) {
                    const OptionKey& key = OptionKeys[static_cast<std::size_t>(match->key)];
                    // The 1-based position of the key's last byte is the 0-based offset of the
                    // byte after it, where the next window starts.
                    const std::uint64_t key_end = start + match->start + width;
                    pending = ChainHit{match->key, key_end + kValueOffset, std::nullopt};
                    start = key_end;
                    chain_ended = key.next_width == 0;
                    width = static_cast<std::size_t>(key.next_width);
                    continue;
                }
                start = end - width + 1;
            }
            if (file_ended) {
                break;
            }
        }
        // Carry the bytes from the current window's start on to just before the next chunk, so a
        // key or a value that straddles two chunks is seen whole.
        const std::uint64_t keep_from = std::min(start, end);
        const auto carry = static_cast<std::size_t>(end - keep_from);
        std::memmove(chunk_ - carry, held_end - carry, carry);
        const IoResult read = file.ReadAt(end, {chunk_, chunk_size_});
        if (read.error) {
            return read.error;
        }
        held = chunk_ - carry;
        held_end = chunk_ + read.count;
        base = keep_from;
        file_ended = read.count < chunk_size_;
    }
    return {};
}

}  // namespace kevo
