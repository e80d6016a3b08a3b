/*
 * Builds option files for the tests as plain strings. Entry alone lays out key, spacer and digit;
 * FullChain and PadLocks join its entries, and ChainToPadLock cuts FullChain down so that PadLocks
 * can be appended.
 */
#include "option_files.h"

#include <algorithm>
#include <stdexcept>

#include "engine/option_table.h"

namespace kevo::test {

std::string Entry(std::string_view key, char digit) {
    std::string entry(key);
    entry += kSpacer;
    entry += digit;
    return entry;
}

std::string FullChain(std::string_view digits, std::initializer_list<std::string_view> left_out) {
    if (digits.size() != OptionKeys.size()) {
        throw std::invalid_argument("one digit per key");
    }
    std::string bytes = "[MAIN]\n";
    for (std::size_t i = 0; i < OptionKeys.size(); ++i) {
        if (std::find(left_out.begin(), left_out.end(), OptionKeys[i].text) == left_out.end()) {
            // The digit goes by table row, so leaving a key out drops its digit too and the others
            // keep theirs.
            bytes += "  " + Entry(OptionKeys[i].text, digits[i]) + "\n";
        }
    }
    return bytes;
}

std::string ChainToPadLock(char digit) {
    return FullChain(std::string(OptionKeys.size(), digit),
                     {"PadLock", "MiniHUD", "AwacsViewFilter"});
}

std::string PadLocks(std::string_view digits) {
    std::string bytes;
    for (const char digit : digits) {
        bytes += Entry("PadLock", digit);
    }
    return bytes;
}

std::size_t KeyRow(std::string_view key) {
    const int row = FindKey(key);
    // Checked before the cast, which would turn a negative row into a huge index.
    if (row < 0) {
        throw std::invalid_argument("no such key");
    }
    return static_cast<std::size_t>(row);
}

}  // namespace kevo::test
