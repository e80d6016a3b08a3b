/*
 * Checks the option table, the cells it points at and the conversion between a file's digit and
 * those cells. The table tests walk OptionKeys to show that its widths and cell indexes fit
 * together. The decode tests preset the target cells, so that an unused digit can be told from one
 * that switched something off, and the encode tests go back from cells to digit. Keys are looked
 * up through KeyNamed, so these tests do not lean on FindKey, which has its own.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/option_table.h"
#include "testing/named_rows.h"

namespace kevo {
namespace {

using test::PrintTo;

// Throws on an unknown name, so a misspelt key fails the test instead of running it against some
// other entry.
const OptionKey& KeyNamed(std::string_view text) {
    for (const OptionKey& key : OptionKeys) {
        if (key.text == text) {
            return key;
        }
    }
    throw std::invalid_argument("no such key");
}

// The three map cells, My plane first.
std::string MapCells(const OptionState& state) {
    std::string cells;
    // Bit 0 comes first, so the text reads the other way round from a binary number: digit 4 is
    // "001".
    for (int bit = 0; bit < kMapFilterBits; ++bit) {
        cells += state.Get(OptionGroup::ViewFlags, kMapFilterFirstIndex + bit);
    }
    return cells;
}

// Needs one kOn or kOff character for each of the kMapFilterBits cells. The length is not checked,
// and the "keep" of the rows below must not get here.
void SetMapCells(OptionState& state, std::string_view cells) {
    for (int bit = 0; bit < kMapFilterBits; ++bit) {
        state.Set(OptionGroup::ViewFlags, kMapFilterFirstIndex + bit,
                  cells[static_cast<std::size_t>(bit)]);
    }
}

TEST(OptionKeysTest, NextWidthIsTheLengthOfTheFollowingKey) {
    for (std::size_t i = 0; i + 1 < OptionKeys.size(); ++i) {
        EXPECT_EQ(OptionKeys[i].next_width, static_cast<int>(OptionKeys[i + 1].text.size()))
            << OptionKeys[i].text;
    }
    // The last key has no successor, hence 0. The first width is the length of "Immortal", which
    // no earlier entry could supply, and 17 is that of "AircraftSwitching", the longest key.
    EXPECT_EQ(OptionKeys.back().next_width, 0);
    EXPECT_EQ(kFirstWidth, 8);
    EXPECT_EQ(kMaxKeyLength, 17);
}

TEST(OptionKeysTest, EveryCellHasExactlyOneKey) {
    std::array<int, kViewFlagCount> view{};
    std::array<int, kPlaneFlagCount> plane{};
    for (const OptionKey& key : OptionKeys) {
        // The map filter is one key over neighbouring cells, starting at its index. Fourteen
        // single keys and its three cells fill all 17.
        const int cells = key.kind == KeyKind::MapFilter ? kMapFilterBits : 1;
        for (int i = 0; i < cells; ++i) {
            int* counts = key.group == OptionGroup::ViewFlags ? view.data() : plane.data();
            ++counts[key.index + i];
        }
    }
    // A 0 here would be a cell no key can load, a 2 a cell that two keys overwrite for each other.
    for (int count : view) {
        EXPECT_EQ(count, 1);
    }
    for (int count : plane) {
        EXPECT_EQ(count, 1);
    }
}

TEST(OptionStateTest, StartsAllOffAndKeepsWhatIsSet) {
    OptionState state;
    for (OptionGroup group : {OptionGroup::ViewFlags, OptionGroup::PlaneFlags}) {
        for (int i = 0; i < OptionState::CellCount(group); ++i) {
            EXPECT_EQ(state.Get(group, i), kOff);
        }
    }
    state.Set(OptionGroup::PlaneFlags, 8, kOn);
    state.Set(OptionGroup::ViewFlags, 0, kOn);
    EXPECT_EQ(state.Get(OptionGroup::PlaneFlags, 8), kOn);
    EXPECT_EQ(state.Get(OptionGroup::ViewFlags, 0), kOn);
    // The groups are apart: the same index in the other group is untouched.
    EXPECT_EQ(state.Get(OptionGroup::PlaneFlags, 0), kOff);
}

TEST(OptionStateTest, RefusesBadIndexesAndValues) {
    OptionState state;
    EXPECT_THROW(state.Get(OptionGroup::ViewFlags, kViewFlagCount), std::out_of_range);
    EXPECT_THROW(state.Get(OptionGroup::PlaneFlags, kPlaneFlagCount), std::out_of_range);
    EXPECT_THROW(state.Get(OptionGroup::PlaneFlags, -1), std::out_of_range);
    EXPECT_THROW(state.Set(OptionGroup::ViewFlags, -1, kOn), std::out_of_range);
    // A cell holds kOn or kOff and no other digit, so DecodeValue has to reduce '2' to off before
    // it sets anything. A refused call leaves the cell as it was.
    EXPECT_THROW(state.Set(OptionGroup::ViewFlags, 0, '2'), std::invalid_argument);
    EXPECT_EQ(state.Get(OptionGroup::ViewFlags, 0), kOff);
}

TEST(OptionStateTest, ObserverHearsEverySetIncludingUnchangedOnes) {
    OptionState state;
    std::vector<std::tuple<OptionGroup, int, char>> heard;
    state.SetObserver(
        [&](OptionGroup group, int index, char value) { heard.emplace_back(group, index, value); });
    state.Set(OptionGroup::PlaneFlags, 3, kOn);
    // A repeat of the same value is still reported, so an observer can count how often a cell was
    // set, not just whether it changed.
    state.Set(OptionGroup::PlaneFlags, 3, kOn);
    state.Set(OptionGroup::ViewFlags, 6, kOff);
    const std::vector<std::tuple<OptionGroup, int, char>> expected{
        {OptionGroup::PlaneFlags, 3, kOn},
        {OptionGroup::PlaneFlags, 3, kOn},
        {OptionGroup::ViewFlags, 6, kOff},
    };
    EXPECT_EQ(heard, expected);
}

struct BooleanRow {
    std::string name;
    char digit;
    char before;
    char after;
    bool used;
};

class BooleanDecodeTest : public ::testing::TestWithParam<BooleanRow> {};

TEST_P(BooleanDecodeTest, SetsTheTargetCell) {
    const BooleanRow& row = GetParam();
    const OptionKey& key = KeyNamed("UnlimitedFuel");
    OptionState state;
    state.Set(key.group, key.index, row.before);
    EXPECT_EQ(IsValueFor(key, row.digit), row.used);
    EXPECT_EQ(DecodeValue(key, row.digit, state), row.used);
    EXPECT_EQ(state.Get(key.group, key.index), row.after);
}

const BooleanRow kBooleanRows[] = {
    {"OneIsOn", '1', kOff, kOn, true},       {"ZeroIsOff", '0', kOn, kOff, true},
    {"TwoIsOff", '2', kOn, kOff, true},      {"NineIsOff", '9', kOn, kOff, true},
    {"SpaceLeavesOn", ' ', kOn, kOn, false}, {"LetterLeavesOff", 'x', kOff, kOff, false},
    {"QuoteLeavesOn", '"', kOn, kOn, false}, {"NulLeavesOn", '\0', kOn, kOn, false},
};

INSTANTIATE_TEST_SUITE_P(Digits, BooleanDecodeTest, ::testing::ValuesIn(kBooleanRows),
                         test::RowName());

struct MapFilterRow {
    std::string name;
    char digit;
    std::string cells;  // My plane, Allied units, Enemy units after decoding from "010"
};

class MapFilterDecodeTest : public ::testing::TestWithParam<MapFilterRow> {};

TEST_P(MapFilterDecodeTest, SetsTheThreeMapCellsFromTheBits) {
    const MapFilterRow& row = GetParam();
    OptionState state;
    // The low bits of 8 and 9 are those of 0 and 1, so a decoder that merely masked them would
    // leave "000" or "100" instead of "010". Digit 2 also ends at "010" and is told from "keep" by
    // the returned true.
    SetMapCells(state, "010");
    EXPECT_EQ(IsValueFor(KeyNamed("AwacsViewFilter"), row.digit), row.cells != "keep");
    EXPECT_EQ(DecodeValue(KeyNamed("AwacsViewFilter"), row.digit, state), row.cells != "keep");
    EXPECT_EQ(MapCells(state), row.cells == "keep" ? "010" : row.cells);
}

const MapFilterRow kMapFilterRows[] = {
    {"Zero", '0', "000"},       {"One", '1', "100"},          {"Two", '2', "010"},
    {"Three", '3', "110"},      {"Four", '4', "001"},         {"Five", '5', "101"},
    {"Six", '6', "011"},        {"Seven", '7', "111"},        {"EightKeeps", '8', "keep"},
    {"NineKeeps", '9', "keep"}, {"LetterKeeps", 'a', "keep"},
};

INSTANTIATE_TEST_SUITE_P(Digits, MapFilterDecodeTest, ::testing::ValuesIn(kMapFilterRows),
                         test::RowName());

TEST(EncodeValueTest, MapFilterDigitIsTheSumOfItsBits) {
    const OptionKey& key = KeyNamed("AwacsViewFilter");
    for (int filter = 0; filter <= 7; ++filter) {
        OptionState state;
        std::string cells;
        for (int bit = 0; bit < kMapFilterBits; ++bit) {
            // For filter 6 the bits from the lowest up are 0, 1, 1, giving "011", which must
            // encode as '6'.
            cells += (filter >> bit) & 1 ? kOn : kOff;
        }
        SetMapCells(state, cells);
        EXPECT_EQ(EncodeValue(key, state), static_cast<char>('0' + filter)) << cells;
    }
}

TEST(EncodeValueTest, BooleanDigitIsTheCellAndTwoComesBackAsZero) {
    const OptionKey& key = KeyNamed("MiniHUD");
    OptionState state;
    // The cell keeps on or off, not the digit it came from, so encoding cannot give the '2' back.
    ASSERT_TRUE(DecodeValue(key, '2', state));
    EXPECT_EQ(EncodeValue(key, state), '0');
    state.Set(key.group, key.index, kOn);
    EXPECT_EQ(EncodeValue(key, state), '1');
}

TEST(FindKeyTest, MatchesWholeKeysOnlyAndCaseSensitively) {
    EXPECT_EQ(FindKey("Immortal"), 0);
    // "AwacsView" is the start of "AwacsViewFilter", so a prefix match could confuse 10 and 14.
    // The results are positions in OptionKeys, with -1 for no match.
    EXPECT_EQ(FindKey("AwacsViewFilter"), 14);
    EXPECT_EQ(FindKey("AwacsView"), 10);
    EXPECT_EQ(FindKey("immortal"), -1);
    EXPECT_EQ(FindKey("Immortal "), -1);
    EXPECT_EQ(FindKey("mmortal"), -1);
    EXPECT_EQ(FindKey(""), -1);
}

}  // namespace
}  // namespace kevo
