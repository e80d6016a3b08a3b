#include "engine/option_table.h"

#include <stdexcept>

namespace kevo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int kMapFilterMax = (1 << kMapFilterBits) - 1;

}  // namespace

int OptionState::CellCount(OptionGroup group) {
    return group == OptionGroup::ViewFlags ? kViewFlagCount : kPlaneFlagCount;
}

char& OptionState::Cell(OptionGroup group, int index) {
    if (index < 0 || index >= CellCount(group)) {
        throw std::out_of_range("option cell index out of range");
    }
    return group == OptionGroup::ViewFlags ? view_flags_[static_cast<std::size_t>(index)]
                                           : plane_flags_[static_cast<std::size_t>(index)];
}

char OptionState::Get(OptionGroup group, int index) const {
    return const_cast<OptionState*>(this)->Cell(group, index);
}

void OptionState::Set(OptionGroup group, int index, char value) {
    if (value != kOff && value != kOn) {
        throw std::invalid_argument("an option cell holds '0' or '1'");
    }
    Cell(group, index) = value;
    if (observer_) {
        observer_(group, index, value);
    }
}

void OptionState::SetObserver(Observer observer) { observer_ = std::move(observer); }

int FindKey(std::string_view window) {
    for (std::size_t i = 0; i < OptionKeys.size(); ++i) {
        if (OptionKeys[i].text == window) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool DecodeValue(const OptionKey& key, char digit, OptionState& state) {
    if (!IsDigit(digit)) {
        return false;
    }
    if (key.kind == KeyKind::Boolean) {
        state.Set(key.group, key.index, digit == '1' ? kOn : kOff);
        return true;
    }
    const int filter = digit - '0';
    if (filter > kMapFilterMax) {
        return false;
    }
    for (int bit = 0; bit < kMapFilterBits; ++bit) {
        state.Set(key.group, key.index + bit, (filter >> bit) & 1 ? kOn : kOff);
    }
    return true;
}

char EncodeValue(const OptionKey& key, const OptionState& state) {
    if (key.kind == KeyKind::Boolean) {
        return state.Get(key.group, key.index);
    }
    int filter = 0;
    for (int bit = 0; bit < kMapFilterBits; ++bit) {
        if (state.Get(key.group, key.index + bit) == kOn) {
            filter |= 1 << bit;
        }
    }
    return static_cast<char>('0' + filter);
}

}  // namespace kevo
