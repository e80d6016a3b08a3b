#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/chain_scanner.h"

namespace kevo {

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

}  // namespace kevo
