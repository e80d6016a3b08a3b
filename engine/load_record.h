#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/chain_scanner.h"

namespace kevo {

namespace record_bytes {

// The first byte of a hit: its key, and whether a value byte follows.
inline constexpr std::uint8_t kKeyMask = 0x0f;
inline constexpr std::uint8_t kHasValue = 0x10;
static_assert(OptionKeys.size() <= kKeyMask + std::size_t{1});

// How far a value lies past the one before: seven bits to a byte, low bits first, the top bit set
// on every byte but the last. Values of one chain lie at least a key's length apart, so this is
// one byte for a dense file.
inline constexpr std::uint8_t kMore = 0x80;
inline constexpr int kBitsPerByte = 7;

}  // namespace record_bytes

// What a load read: every key the chain met, in file order, with the position of its value byte
// and the byte it held. The save takes it to tell whether the file still holds what the load read,
// and keeps it up to date with the digits it writes, so that the next save of the same file knows
// them too. A file may meet a key every ten bytes, so each hit is kept in a few bytes: its key and
// byte, and how far its value lies past the one before.
class LoadRecord {
public:
    // Walks the hits from the first on.
    class Cursor {
    public:
        explicit Cursor(const LoadRecord& record) : record_(record) {}

        // The next hit, none after the last.
        std::optional<ChainHit> Next();

    private:
        friend class LoadRecord;

        const LoadRecord& record_;
        std::size_t at_ = 0;
        std::size_t value_at_ = 0;  // where the last hit's byte is kept
        std::uint64_t position_ = 0;
    };

    void Add(const ChainHit& hit);
    // Records that the value byte of the hit the cursor took last now holds `digit`.
    void SetValue(const Cursor& at, char digit);

    std::uint64_t HitCount() const { return hits_; }
    // The bytes it takes.
    std::size_t Footprint() const { return bytes_.capacity(); }
    // Whether `test` holds for every value byte the load read for the key, which is so for a key
    // not met.
    bool EveryValueOf(int key, const std::function<bool(char value)>& test) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t hits_ = 0;
    std::uint64_t last_position_ = 0;  // of the last hit added
};

// Walked at every hit of a save, so the compiler sees it whole.
inline std::optional<ChainHit> LoadRecord::Cursor::Next() {
    using namespace record_bytes;
    const std::vector<std::uint8_t>& bytes = record_.bytes_;
    if (at_ >= bytes.size()) {
        return std::nullopt;
    }
    const std::uint8_t head = bytes[at_++];
    ChainHit hit{head & kKeyMask, 0, std::nullopt};
    if ((head & kHasValue) != 0) {
        value_at_ = at_;
        hit.value = static_cast<char>(bytes[at_++]);
    }
    std::uint64_t gap = 0;
    for (int shift = 0;; shift += kBitsPerByte) {
        const std::uint8_t byte = bytes[at_++];
        gap |= static_cast<std::uint64_t>(byte & (kMore - 1)) << shift;
        if ((byte & kMore) == 0) {
            break;
        }
    }
    position_ += gap;
    hit.value_position = position_;
    return hit;
}

}  // namespace kevo
