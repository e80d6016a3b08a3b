/*
 * Keeps the option cells and converts between them and the keys' value digits. Decoding a digit
 * goes through Set, which also tells the observer; encoding reads the cells back through Get. Both
 * reach a cell through Slot, which does the range check for the whole class.
 */
#include "engine/option_table.h"

#include <stdexcept>
#include <utility>

namespace kevo {

namespace {

constexpr int kMapFilterMax = (1 << kMapFilterBits) - 1;

}  // namespace

int OptionState::CellCount(OptionGroup group) {
    return group == OptionGroup::ViewFlags ? kViewFlagCount : kPlaneFlagCount;
}

std::size_t OptionState::Slot(OptionGroup group, int index) {
    if (index < 0 || index >= CellCount(group)) {
        throw std::out_of_range("option cell index out of range");
    }
    const int first = group == OptionGroup::ViewFlags ? 0 : kViewFlagCount;
    return static_cast<std::size_t>(first + index);
}

char OptionState::Get(OptionGroup group, int index) const {
    return cells_[Slot(group, index)];
}

void OptionState::Set(OptionGroup group, int index, char value) {
    if (value != kOff && value != kOn) {
        throw std::invalid_argument("an option cell holds '0' or '1'");
    }
    cells_[Slot(group, index)] = value;
    // The cell is stored first, so an observer that reads the state back sees the new value.
    if (observer_) {
        observer_(group, index, value);
    }
}

void OptionState::SetObserver(Observer observer) {
    observer_ = std::move(observer);
}

int FindKey(std::string_view window) {
    for (std::size_t i = 0; i < OptionKeys.size(); ++i) {
        if (OptionKeys[i].text == window) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsValueFor(const OptionKey& key, char digit) {
    return IsAsciiDigit(digit) && (key.kind == KeyKind::Boolean || digit - '0' <= kMapFilterMax);
}

bool DecodeValue(const OptionKey& key, char digit, OptionState& state) {
    if (!IsValueFor(key, digit)) {
        return false;
    }
    if (key.kind == KeyKind::Boolean) {
        state.Set(key.group, key.index, digit == '1' ? kOn : kOff);
        return true;
    }
    const int filter = digit - '0';
    for (int bit = 0; bit < kMapFilterBits; ++bit) {
        // Filter '5' is binary 101: cells 4 and 6 turn on and cell 5 off. The observer runs after
        // each cell, so it can see a filter only partly decoded.
        state.Set(key.group, key.index + bit, (filter >> bit) & 1 ? kOn : kOff);
    }
    return true;
}

char EncodeValue(const OptionKey& key, const OptionState& state) {
    if (key.kind == KeyKind::Boolean) {
        // The cell already holds the character to store. A '7' was decoded as off, so it encodes
        // as '0'.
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
