#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

namespace kevo {

enum class OptionGroup { ViewFlags, PlaneFlags };

inline constexpr int kViewFlagCount = 8;
inline constexpr int kPlaneFlagCount = 9;
inline constexpr char kOff = '0';
inline constexpr char kOn = '1';

// The seventeen option cells. Every cell holds '0' or '1' and starts as '0'; nothing resets a
// cell between files, so a key missing from a newly loaded file keeps the option as it was.
class OptionState {
public:
    using Observer = std::function<void(OptionGroup group, int index, char value)>;

    static int CellCount(OptionGroup group);

    // Throws std::out_of_range for an index outside the group.
    char Get(OptionGroup group, int index) const;
    // Throws std::out_of_range for an index outside the group and std::invalid_argument for a
    // value other than '0' or '1'. Every set reaches the observer, also one that keeps the value,
    // so whoever shows a cell is always told what the last pass found.
    void Set(OptionGroup group, int index, char value);

    void SetObserver(Observer observer);

private:
    // Where a cell lives in cells_: the view flags first, then the plane flags.
    static std::size_t Slot(OptionGroup group, int index);

    std::array<char, kViewFlagCount + kPlaneFlagCount> cells_ = [] {
        std::array<char, kViewFlagCount + kPlaneFlagCount> cells{};
        cells.fill(kOff);
        return cells;
    }();
    Observer observer_;
};

enum class KeyKind {
    Boolean,    // '1' is on, any other digit off
    MapFilter,  // a digit 0 to 7 whose three bits are ViewFlags 4, 5 and 6
};

// The map filter digit: bit 0 My plane, bit 1 Allied units, bit 2 Enemy units.
inline constexpr int kMapFilterFirstIndex = 4;
inline constexpr int kMapFilterBits = 3;

struct OptionKey {
    std::string_view text;
    KeyKind kind;
    OptionGroup group;  // the target cell of a boolean key; for the map filter, its first cell
    int index;
    // Length of the key that the simulator writes next; it sets the width of the scan window after
    // this key is met. 0 for the last key, which ends a pass.
    int next_width = 0;
};

// The fifteen keys in the order the simulator writes them, which is also the order in which a
// scan window is compared against them. Each key's next width follows from that order.
inline constexpr auto OptionKeys = [] {
    auto keys = std::to_array<OptionKey>({
        {"Immortal", KeyKind::Boolean, OptionGroup::PlaneFlags, 7},
        {"CrashRecovery", KeyKind::Boolean, OptionGroup::PlaneFlags, 1},
        {"CivTraffic", KeyKind::Boolean, OptionGroup::ViewFlags, 7},
        {"UnlimitedFuel", KeyKind::Boolean, OptionGroup::PlaneFlags, 2},
        {"UnlimitedWeapons", KeyKind::Boolean, OptionGroup::PlaneFlags, 3},
        {"EasyFlight", KeyKind::Boolean, OptionGroup::PlaneFlags, 5},
        {"EasyRadar", KeyKind::Boolean, OptionGroup::PlaneFlags, 6},
        {"RadioAssist", KeyKind::Boolean, OptionGroup::PlaneFlags, 4},
        {"ExternalLabels", KeyKind::Boolean, OptionGroup::ViewFlags, 3},
        {"ExternalView", KeyKind::Boolean, OptionGroup::ViewFlags, 0},
        {"AwacsView", KeyKind::Boolean, OptionGroup::ViewFlags, 1},
        {"AircraftSwitching", KeyKind::Boolean, OptionGroup::ViewFlags, 2},
        {"PadLock", KeyKind::Boolean, OptionGroup::PlaneFlags, 0},
        {"MiniHUD", KeyKind::Boolean, OptionGroup::PlaneFlags, 8},
        {"AwacsViewFilter", KeyKind::MapFilter, OptionGroup::ViewFlags, kMapFilterFirstIndex},
    });
    for (std::size_t row = 0; row + 1 < keys.size(); ++row) {
        keys[row].next_width = static_cast<int>(keys[row + 1].text.size());
    }
    return keys;
}();

// The first window of a pass is as wide as the first key.
inline constexpr int kFirstWidth = static_cast<int>(OptionKeys.front().text.size());

// The shortest and the longest key.
inline constexpr auto kKeyLengthBounds =
    std::minmax_element(OptionKeys.begin(), OptionKeys.end(),
                        [](const auto& a, const auto& b) { return a.text.size() < b.text.size(); });
inline constexpr int kMinKeyLength = static_cast<int>(kKeyLengthBounds.first->text.size());
inline constexpr int kMaxKeyLength = static_cast<int>(kKeyLengthBounds.second->text.size());

// A key's value digit lies in the third byte after the key's last byte; the two bytes between are
// never read or written.
inline constexpr int kValueOffset = 3;

inline constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first key of the table equal to the window, or -1. Only a key of the window's own length
// can match.
int FindKey(std::string_view window);

// Whether the byte is a value the key's cells can take: an ASCII digit, for the map filter '0'
// to '7'.
bool IsValueFor(const OptionKey& key, char digit);

// Decodes a value digit of a key into its cells. Returns false, changing nothing, when the byte is
// no value for the key.
bool DecodeValue(const OptionKey& key, char digit, OptionState& state);

// The digit that stores the key's cells: '0' or '1' for a boolean key, '0' to '7' for the map
// filter.
char EncodeValue(const OptionKey& key, const OptionState& state);

}  // namespace kevo
