/*
 * Packs each hit into a head byte, an optional value byte and a variable-length gap, the order in
 * which Cursor::Next() reads them back.
 */
#include "engine/load_record.h"

namespace kevo {

void LoadRecord::Add(const ChainHit& hit) {
    using namespace record_bytes;
    bytes_.push_back(static_cast<std::uint8_t>(hit.key) | (hit.value ? kHasValue : 0));
    if (hit.value) {
        bytes_.push_back(static_cast<std::uint8_t>(*hit.value));
    }
    // The first gap counts from position 0. A gap of 300 is stored as 0xAC, 0x02; a gap of 0 still
    // takes one byte.
    for (std::uint64_t gap = hit.value_position - last_position_;; gap >>= kBitsPerByte) {
        const auto low = static_cast<std::uint8_t>(gap & (kMore - 1));
        if (gap <= kMore - 1) {
            bytes_.push_back(low);
            break;
        }
        bytes_.push_back(low | kMore);
    }
    last_position_ = hit.value_position;
    ++hits_;
}

void LoadRecord::SetValue(const Cursor& at, char digit) {
    // The last hit taken must have a value, since Next() leaves value_at_ unchanged for a hit
    // without one.
    bytes_[at.value_at_] = static_cast<std::uint8_t>(digit);
}

bool LoadRecord::EveryValueOf(int key, const std::function<bool(char value)>& test) const {
    Cursor cursor(*this);
    while (const std::optional<ChainHit> hit = cursor.Next()) {
        if (hit->key == key && hit->value && !test(*hit->value)) {
            return false;
        }
    }
    return true;
}

}  // namespace kevo
