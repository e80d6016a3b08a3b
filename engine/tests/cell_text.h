#pragma once

#include <string>
#include <string_view>

#include "engine/option_table.h"

namespace kevo::test {

// The seventeen cells as text: the eight view flags, a space, the nine plane flags.
std::string CellText(const OptionState& state);

inline constexpr std::string_view kAllOff = "00000000 000000000";
inline constexpr std::string_view kAllOn = "11111111 111111111";

// Sets every cell from text in the form CellText gives.
void SetCells(OptionState& state, std::string_view text);

}  // namespace kevo::test
