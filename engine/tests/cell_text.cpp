/*
 * Turns the option cells into one line of text and back, both ways walking kGroups so that the
 * order of the cells agrees.
 */
#include "cell_text.h"

#include <stdexcept>

namespace kevo::test {

namespace {

constexpr OptionGroup kGroups[] = {OptionGroup::ViewFlags, OptionGroup::PlaneFlags};
constexpr char kGroupGap = ' ';

}  // namespace

std::string CellText(const OptionState& state) {
    std::string text;
    for (OptionGroup group : kGroups) {
        if (!text.empty()) {
            text += kGroupGap;
        }
        for (int i = 0; i < OptionState::CellCount(group); ++i) {
            text += state.Get(group, i);
        }
    }
    return text;
}

void SetCells(OptionState& state, std::string_view text) {
    // The size is tested first, so the gap is read only where it exists, and a throw leaves the
    // state untouched.
    if (text.size() != kViewFlagCount + 1 + kPlaneFlagCount || text[kViewFlagCount] != kGroupGap) {
        throw std::invalid_argument("cells are written as 8 digits, a space and 9 digits");
    }
    std::size_t at = 0;
    for (OptionGroup group : kGroups) {
        for (int i = 0; i < OptionState::CellCount(group); ++i) {
            state.Set(group, i, text[at++]);
        }
        // Steps over the gap, from 8 to 9 after the first group.
        ++at;
    }
}

}  // namespace kevo::test
