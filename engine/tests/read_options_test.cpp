/*
 * Checks that ReadOptions turns the option digits of a file into cells. The load follows a chain:
 * each key met sets, through its next_width, the length of the key looked for next, so a missing
 * key can hide later ones. Cells of keys not met keep their value, the last usable value of a
 * repeated key wins, and cells are set only once the whole file has been read. A table of files,
 * generated files compared with PlainScan and PlainLoad, and a read that fails part way cover
 * these rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cell_text.h"
#include "engine/option_scanner.h"
#include "engine/testing/memory_file.h"
#include "engine/testing/plain_scanner.h"
#include "file_generator.h"
#include "option_files.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::CellText;
using test::ChainToPadLock;
using test::Entry;
using test::FullChain;
using test::kAllOff;
using test::kAllOn;
using test::KeyRow;
using test::MemoryFile;
using test::PadLocks;
using test::PrintTo;
using test::SetCells;
using test::TempFolder;

// The cell texts hold the eight view cells, a space and the nine plane cells. The map cells are
// characters 4 to 6 counted from 0, and Immortal is the last but one.
struct LoadRow {
    std::string name;
    std::string bytes;
    std::string before;  // the cells before the load, as CellText writes them
    std::string after;
};

std::vector<LoadRow> LoadRows() {
    // Without CrashRecovery the chain waits after Immortal for a key of 13 letters. CivTraffic has
    // 10 and is passed over; UnlimitedFuel has 13 and is met, so the chain goes on and just those
    // two cells stay on. PadLock can repeat because PadLock and MiniHUD are both 7 letters long:
    // the width set after one PadLock fits another.
    std::vector<LoadRow> rows = {
        {"AllFifteenSetAllSeventeen", FullChain("111111111111117"), std::string(kAllOff),
         std::string(kAllOn)},
        // Digit order: Immortal CrashRecovery CivTraffic UnlimitedFuel UnlimitedWeapons
        // EasyFlight EasyRadar RadioAssist ExternalLabels ExternalView AwacsView
        // AircraftSwitching PadLock MiniHUD AwacsViewFilter.
        {"EachKeyReachesItsOwnCell", FullChain("100110100101106"), std::string(kAllOff),
         "10100110 101100110"},
        {"EachKeyReachesItsOwnCellInverse", FullChain("011001011010011"), std::string(kAllOn),
         "01011001 010011001"},
        {"TwoToNineReadAsOff", FullChain("234567892345670"), std::string(kAllOn),
         std::string(kAllOff)},
        {"NonDigitValuesLeaveTheirCells", FullChain("x \"ax-.=\t/:;A_ "), "10101010 101010101",
         "10101010 101010101"},
        {"ValuePastTheEndLeavesTheCell", "\nImmortal" + std::string(test::kSpacer),
         "00000000 000000010", "00000000 000000010"},
        {"KeyAtFirstByteChangesNothing", Entry("Immortal", '0'), "00000000 000000010",
         "00000000 000000010"},
        {"WrongCaseChangesNothing", "\n" + Entry("immortal", '0'), "00000000 000000010",
         "00000000 000000010"},
        {"MissingCrashRecoveryKeepsCivTraffic", FullChain("000000000000000", {"CrashRecovery"}),
         std::string(kAllOn), "00000001 010000000"},
        {"FileEndingBeforeAwacsViewFilterKeepsTheMapCells",
         FullChain("000000000000000", {"AwacsViewFilter"}), std::string(kAllOn),
         "00001110 000000000"},
        {"FileWithoutKeysChangesNothing", "[MAIN]\nnothing here\n", std::string(kAllOn),
         std::string(kAllOn)},
        // After "AircraftSwitching" every "PadLock" is met; the cells left unmet stay on.
        {"LastOfRepeatedKeysWins", ChainToPadLock('0') + PadLocks("1110"), std::string(kAllOn),
         "00001110 000000001"},
        {"LastOfRepeatedKeysWinsOn", ChainToPadLock('0') + PadLocks("0001"), std::string(kAllOn),
         "00001110 100000001"},
        {"NonDigitAfterARepeatLeavesTheEarlierValue", ChainToPadLock('0') + PadLocks("0x"),
         std::string(kAllOn), "00001110 000000001"},
        {"ValuePastTheEndAfterARepeatLeavesTheEarlierValue",
         ChainToPadLock('0') + PadLocks("0") + "PadLock =", std::string(kAllOn),
         "00001110 000000001"},
    };
    // Every map digit, the other values all '0'; 8 and 9 leave the three map cells as they were.
    const std::string map_cells[] = {"000", "100", "010", "110", "001",
                                     "101", "011", "111", "010", "010"};
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string cells = map_cells[digit - '0'];
        // The digit comes fifteenth, where AwacsViewFilter has its place. The map cells start as
        // "010"; digit 5 turns them into "101", so the whole text becomes "00001010 000000000".
        rows.push_back({std::string("MapFilterDigit") + digit,
                        FullChain(std::string(14, '0') + digit), "00000100 000000000",
                        "0000" + cells + "0 000000000"});
    }
    return rows;
}

// The plain TESTs below share the name but not this fixture: they derive from testing::Test, and
// the rows run as the separate suite Files/LoadPassTest.
class LoadPassTest : public ::testing::TestWithParam<LoadRow> {};

TEST_P(LoadPassTest, SetsTheCellsOfTheKeysMet) {
    const LoadRow& row = GetParam();
    TempFolder folder;
    const auto file = folder.Write("test.mis", row.bytes);
    OptionState state;
    // The preset makes a kept cell visible: a key not met must leave this value, not reset it to
    // off.
    SetCells(state, row.before);

    const PassResult result = ReadOptions(file, state);

    ASSERT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(CellText(state), row.after);
    EXPECT_EQ(TempFolder::ReadBytes(file), row.bytes) << "the load pass wrote to the file";
}

INSTANTIATE_TEST_SUITE_P(Files, LoadPassTest, ::testing::ValuesIn(LoadRows()), test::RowName());

TEST(LoadPassTest, CountsEveryKeyMetAndTheValuesUsed) {
    // PadLock four times, once with a letter; MiniHUD with the first letter of the next key where
    // its digit belongs; AwacsViewFilter with an 8, which it cannot take.
    const std::string bytes =
        ChainToPadLock('1') + PadLocks("10x1") + "MiniHUD =" + Entry("AwacsViewFilter", '8');
    OptionState state;
    MemoryFile file(bytes);
    const PassResult result = ReadOptions(file, state);
    ASSERT_TRUE(result.ok());
    PassResult::Counts met{};
    met.fill(1);
    met[KeyRow("PadLock")] = 4;
    PassResult::Counts used = met;
    used[KeyRow("PadLock")] = 3;
    used[KeyRow("MiniHUD")] = 0;
    used[KeyRow("AwacsViewFilter")] = 0;
    EXPECT_EQ(result.times_met, met);
    EXPECT_EQ(result.values_used, used);
    // Fifteen keys once each and three more PadLocks make 18. Hits count keys met, so the three
    // whose value was of no use are included.
    EXPECT_EQ(result.HitCount(), OptionKeys.size() + 3);
    EXPECT_TRUE(result.Met(static_cast<int>(KeyRow("MiniHUD"))));

    // The leading newline gives Immortal the byte that a key needs before it. CivTraffic, with 10
    // letters, does not fit the width of 13 that Immortal sets.
    MemoryFile broken("\n" + Entry("Immortal", '1') + Entry("CivTraffic", '1'));
    const PassResult one = ReadOptions(broken, state);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.HitCount(), 1u);
    EXPECT_TRUE(one.Met(static_cast<int>(KeyRow("Immortal"))));
    EXPECT_FALSE(one.Met(static_cast<int>(KeyRow("CivTraffic"))));
}

// Whatever the file, the load leaves the cells as decoding every hit in file order would.
TEST(LoadPassTest, GeneratedFilesLoadAsEveryHitDecodedInTurn) {
    constexpr int kFiles = 300;
    constexpr std::size_t kMaxSize = 3000;
    std::mt19937_64 cells_rng(2);
    for (int n = 0; n < kFiles; ++n) {
        // The sizes rise from 0 to 2990 bytes in steps of 10. Multiplying before dividing matters,
        // as n / kFiles alone would be 0 for each file.
        const std::string bytes =
            test::FileGenerator(kFiles + n).Make(static_cast<std::size_t>(n) * kMaxSize / kFiles);
        // Starting from kAllOff keeps the space between the two groups in place.
        std::string before(kAllOff);
        for (char& cell : before) {
            if (cell != ' ') {
                cell = cells_rng() % 2 ? kOn : kOff;
            }
        }
        OptionState expected;
        SetCells(expected, before);
        const std::vector<ChainHit> hits = test::PlainScan(bytes);
        test::PlainLoad(hits, expected);
        PassResult::Counts met{};
        PassResult::Counts used{};
        for (const ChainHit& hit : hits) {
            const auto row = static_cast<std::size_t>(hit.key);
            ++met[row];
            // A hit may have no value, so that is tested before the dereference; such a hit counts
            // as met but not as used.
            used[row] += hit.value && IsValueFor(OptionKeys[row], *hit.value) ? 1 : 0;
        }

        OptionState state;
        SetCells(state, before);
        MemoryFile file(bytes);
        // Reading 64 bytes at a time lets keys and their values fall across the border between two
        // reads.
        const PassResult result = ReadOptions(file, state, nullptr, 64);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(CellText(state), CellText(expected)) << "file " << n;
        EXPECT_EQ(result.times_met, met) << "file " << n;
        EXPECT_EQ(result.values_used, used) << "file " << n;
    }
}

TEST(LoadPassTest, SecondFileLackingAKeyLeavesWhatTheFirstSet) {
    TempFolder folder;
    OptionState state;
    // Both loads share one state, since a load does not clear the cells before it sets those it
    // met.
    ASSERT_TRUE(ReadOptions(folder.Write("first.mis", FullChain("111111111111117")), state).ok());
    ASSERT_TRUE(
        ReadOptions(folder.Write("second.trk", FullChain("000000000000000", {"MiniHUD"})), state)
            .ok());
    // MiniHUD missing also ends the chain before AwacsViewFilter, whose width it would have set.
    EXPECT_EQ(CellText(state), "00001110 000000001");
}

TEST(LoadPassTest, ObserverHearsEachCellMetOnceWithItsFinalValue) {
    using Heard = std::tuple<OptionGroup, int, char>;
    OptionState state;
    std::vector<Heard> heard;
    state.SetObserver(
        [&](OptionGroup group, int index, char value) { heard.emplace_back(group, index, value); });
    // PadLock ends on '2', which reads as off. The observer hears every Set, even one that changes
    // nothing, so a single notice for PadLock shows that the load settles repeats before it
    // touches the cell.
    MemoryFile file(ChainToPadLock('1') + PadLocks("1012"));
    ASSERT_TRUE(ReadOptions(file, state).ok());
    std::vector<Heard> expected;
    for (const OptionKey& key : OptionKeys) {
        if (key.text == "PadLock") {
            expected.emplace_back(key.group, key.index, kOff);
            break;
        }
        expected.emplace_back(key.group, key.index, kOn);
    }
    // Sorting takes the order of the notices out of the comparison, while a repeated notice would
    // still show.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

TEST(LoadPassTest, ReadFailingPartWayChangesNoCell) {
    OptionState state;
    bool heard = false;
    state.SetObserver([&](OptionGroup, int, char) { heard = true; });
    // The first chunk holds several keys; the second read fails.
    MemoryFile file(FullChain("111111111111117"), MemoryFile::Fault::ReadError, 1);
    const PassResult result = ReadOptions(file, state, nullptr, 64);
    EXPECT_EQ(result.status, PassStatus::ReadFailed);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(result.HitCount(), 0u);
    EXPECT_EQ(CellText(state), kAllOff);
    // The observer would also catch a cell that was set and then put back, which the cell text
    // alone would not show.
    EXPECT_FALSE(heard);
}

TEST(LoadPassTest, ReadOnlyFileLoads) {
    TempFolder folder;
    const auto file = folder.Write("locked.trk", FullChain("111111111111117"));
    // With the write bits gone, this shows that a load does not need write access. TempFolder adds
    // the owner's permissions again before it removes the file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    OptionState state;
    ASSERT_TRUE(ReadOptions(file, state).ok());
    EXPECT_EQ(CellText(state), kAllOn);
}

}  // namespace
}  // namespace kevo
