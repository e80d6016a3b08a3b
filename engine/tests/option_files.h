#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kevo::test {

// Two bytes between a key and its value digit, which no pass reads or writes.
inline constexpr std::string_view kSpacer = " =";

// A key as the simulator writes it: the key, the two spacer bytes, then the value digit.
std::string Entry(std::string_view key, char digit);

// The fifteen keys in table order, one per line after a first line, the key of row i carrying
// digits[i]; the keys named in `left_out` are not written.
std::string FullChain(std::string_view digits,
                      std::initializer_list<std::string_view> left_out = {});

// The keys from "Immortal" to "AircraftSwitching" in table order, each carrying `digit`, after
// a first line. "AircraftSwitching" sets the width to that of "PadLock", which sets it to its own,
// so any number of "PadLock" entries may follow and all are met.
std::string ChainToPadLock(char digit);

// One "PadLock" entry per digit, back to back.
std::string PadLocks(std::string_view digits);

// The row of the key in OptionKeys; throws std::invalid_argument for a text that is no key.
std::size_t KeyRow(std::string_view key);

}  // namespace kevo::test
