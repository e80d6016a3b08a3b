#pragma once

#include <filesystem>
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

std::string ReadWhole(const std::filesystem::path& file);

}  // namespace kevo::test
