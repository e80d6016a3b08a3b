#include "engine/load_record.h"

namespace kevo {

namespace {

// The first byte of a hit: its key, and whether a value byte follows.
constexpr std::uint8_t kKeyMask = 0x0f;
constexpr std::uint8_t kHasValue = 0x10;
static_assert(OptionKeys.size() <= kKeyMask + std::size_t{1});

// How far a value lies past the one before: seven bits to a byte, low bits first, the top bit set
// on every byte but the last. Values of one chain lie at least a key's length apart, so this is
// one byte for a dense file.
constexpr std::uint8_t kMore = 0x80;
constexpr int kBitsPerByte = 7;

}  // namespace

void LoadRecord::Add(const ChainHit& hit) {
    bytes_.push_back(static_cast<std::uint8_t>(hit.key) | (hit.value ? kHasValue : 0));
    if (hit.value) {
        bytes_.push_back(static_cast<std::uint8_t>(*hit.value));
    }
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

std::optional<ChainHit> LoadRecord::Cursor::Next() {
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

void LoadRecord::SetValue(const Cursor& at, char digit) {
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
