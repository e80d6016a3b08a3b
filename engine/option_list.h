#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/option_scanner.h"
#include "engine/option_table.h"

namespace kevo {

// One of the seventeen options: its cell, and the name people and scripts call it by, made from
// its English caption.
struct Option {
    std::string_view name;
    OptionGroup group;
    int index;
};

// The seventeen options in the order the window shows them: the view flags, then the plane flags.
inline constexpr std::array<Option, kViewFlagCount + kPlaneFlagCount> Options{{
    {"external-view", OptionGroup::ViewFlags, 0},
    {"map-view", OptionGroup::ViewFlags, 1},
    {"aircraft-switching", OptionGroup::ViewFlags, 2},
    {"external-labels", OptionGroup::ViewFlags, 3},
    {"map-my-plane", OptionGroup::ViewFlags, 4},
    {"map-allied-units", OptionGroup::ViewFlags, 5},
    {"map-enemy-units", OptionGroup::ViewFlags, 6},
    {"civil-transport", OptionGroup::ViewFlags, 7},
    {"pad-lock", OptionGroup::PlaneFlags, 0},
    {"crash-recovery", OptionGroup::PlaneFlags, 1},
    {"unlimited-fuel", OptionGroup::PlaneFlags, 2},
    {"unlimited-weapons", OptionGroup::PlaneFlags, 3},
    {"radio-assist", OptionGroup::PlaneFlags, 4},
    {"easy-flight", OptionGroup::PlaneFlags, 5},
    {"easy-radar", OptionGroup::PlaneFlags, 6},
    {"immortal", OptionGroup::PlaneFlags, 7},
    {"mini-hud", OptionGroup::PlaneFlags, 8},
}};

// The row of OptionKeys whose value digit holds the option; the three map options share the map
// filter's row. OptionKeys.size() for a cell no key holds.
constexpr std::size_t KeyRowOf(const Option& option) {
    for (std::size_t row = 0; row < OptionKeys.size(); ++row) {
        const OptionKey& key = OptionKeys[row];
        const int cells = key.kind == KeyKind::MapFilter ? kMapFilterBits : 1;
        if (key.group == option.group && option.index >= key.index &&
            option.index < key.index + cells) {
            return row;
        }
    }
    return OptionKeys.size();
}

namespace detail {

// Every cell is one option, and a key holds each.
constexpr bool EveryCellOnceWithAKey() {
    std::array<int, Options.size()> seen{};
    for (const Option& option : Options) {
        const int cells = option.group == OptionGroup::ViewFlags ? kViewFlagCount : kPlaneFlagCount;
        if (option.index < 0 || option.index >= cells || KeyRowOf(option) == OptionKeys.size()) {
            return false;
        }
        const int first = option.group == OptionGroup::ViewFlags ? 0 : kViewFlagCount;
        ++seen[static_cast<std::size_t>(first + option.index)];
    }
    for (const int count : seen) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::EveryCellOnceWithAKey());

// The option of that name (compared exactly), or nullptr.
constexpr const Option* FindOption(std::string_view name) {
    for (const Option& option : Options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// What a file holds of an option, as its load pass found it.
enum class Presence {
    Absent,      // the chain did not meet the option's key
    Held,        // the key was met, and a value the option can take was read after it
    Unreadable,  // the key was met, but no byte after it was a value the option can take
};

// Indexed like Options.
using OptionPresence = std::array<Presence, Options.size()>;

// What the file of a successful load pass holds of each of the seventeen options.
OptionPresence PresenceOf(const PassResult& load);

}  // namespace kevo
