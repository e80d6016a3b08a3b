#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kevo::test {

// Two bytes between a key and its value digit, which no pass reads or writes.
inline constexpr std::string_view kSpacer = " =";

// A key as the simulator writes it: the key, the two spacer bytes, then the value digit.
std::string Entry(std::string_view key, char digit);

// All fifteen keys in table order, the key of row i carrying digits[i], one per line.
std::string FullChain(std::string_view digits);

std::string ReadWhole(const std::filesystem::path& file);

}  // namespace kevo::test
