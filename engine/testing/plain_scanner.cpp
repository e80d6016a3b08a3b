/*
 * Finds option keys in a file's bytes by sliding a window one byte at a time, then loads or saves
 * option state through the hits. Each key met sets the window width for the next search, and a
 * next width of 0 ends the chain. PlainLoad and PlainSaveDigits take hits like those of PlainScan,
 * whose key numbers index OptionKeys.
 */
#include "engine/testing/plain_scanner.h"

#include <cstdint>

#include "engine/option_table.h"

namespace kevo::test {

std::vector<ChainHit> PlainScan(std::string_view bytes) {
    std::vector<ChainHit> hits;
    const std::uint64_t size = bytes.size();
    // 1-based positions of the window's first and last byte.
    std::uint64_t first = 2;
    std::uint64_t last = first + kFirstWidth - 1;
    while (last <= size) {
        const int key = FindKey(bytes.substr(first - 1, last - first + 1));
        if (key < 0) {
            ++first;
            ++last;
            continue;
        }
        const std::uint64_t value_position = last + kValueOffset;
        ChainHit hit{key, value_position, std::nullopt};
        if (value_position <= size) {
            hit.value = bytes[value_position - 1];
        }
        hits.push_back(hit);
        const int next_width = OptionKeys[static_cast<std::size_t>(key)].next_width;
        if (next_width == 0) {
            break;
        }
        // The next window starts right after the key, so the value bytes are searched too. After a
        // key on bytes 3 to 10 with a next width of 13, it covers bytes 11 to 23.
        first = last + 1;
        last += static_cast<std::uint64_t>(next_width);
    }
    return hits;
}

void PlainLoad(const std::vector<ChainHit>& hits, OptionState& state) {
    for (const ChainHit& hit : hits) {
        if (hit.value) {
            DecodeValue(OptionKeys[static_cast<std::size_t>(hit.key)], *hit.value, state);
        }
    }
}

std::map<std::uint64_t, char> PlainSaveDigits(const std::vector<ChainHit>& hits,
                                              const OptionState& state) {
    std::map<std::uint64_t, char> digits;
    for (const ChainHit& hit : hits) {
        const OptionKey& key = OptionKeys[static_cast<std::size_t>(hit.key)];
        if (hit.value && IsValueFor(key, *hit.value)) {
            // Positions count from 1 and offsets from 0: position 13 is offset 12.
            digits[hit.value_position - 1] = EncodeValue(key, state);
        }
    }
    return digits;
}

std::string PlainSave(std::string_view bytes, const OptionState& state) {
    std::string saved(bytes);
    for (const auto& [offset, digit] : PlainSaveDigits(PlainScan(bytes), state)) {
        saved[offset] = digit;
    }
    return saved;
}

}  // namespace kevo::test
