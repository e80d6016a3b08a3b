#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cell_text.h"
#include "engine/option_scanner.h"
#include "engine/testing/memory_file.h"
#include "option_files.h"
#include "temp_folder.h"

namespace kevo {
namespace {

using test::CellText;
using test::Entry;
using test::FullChain;
using test::MemoryFile;
using test::SetCells;
using test::TempFolder;

constexpr std::string_view kAllOff = "00000000 000000000";
constexpr std::string_view kAllOn = "11111111 111111111";

struct LoadRow {
    std::string name;
    std::string bytes;
    std::string before;  // the cells before the load, as CellText writes them
    std::string after;
};

void PrintTo(const LoadRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<LoadRow> LoadRows() {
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
    };
    // Every map digit, the other values all '0'; 8 and 9 leave the three map cells as they were.
    const std::string map_cells[] = {"000", "100", "010", "110", "001",
                                     "101", "011", "111", "010", "010"};
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string cells = map_cells[digit - '0'];
        rows.push_back({std::string("MapFilterDigit") + digit,
                        FullChain(std::string(14, '0') + digit), "00000100 000000000",
                        "0000" + cells + "0 000000000"});
    }
    return rows;
}

class LoadPassTest : public ::testing::TestWithParam<LoadRow> {};

TEST_P(LoadPassTest, SetsTheCellsOfTheKeysMet) {
    const LoadRow& row = GetParam();
    TempFolder folder;
    const auto file = folder.Write("test.mis", row.bytes);
    OptionState state;
    SetCells(state, row.before);

    const PassResult result = ReadOptions(file, state);

    ASSERT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(CellText(state), row.after);
    EXPECT_EQ(test::ReadWhole(file), row.bytes) << "the load pass wrote to the file";
}

INSTANTIATE_TEST_SUITE_P(Files, LoadPassTest, ::testing::ValuesIn(LoadRows()),
                         [](const auto& info) { return info.param.name; });

TEST(LoadPassTest, ReportsEveryKeyMetAndWhetherItsValueWasUsed) {
    const std::string bytes = "\n" + Entry("Immortal", '1') + Entry("CrashRecovery", 'x') +
                              Entry("CivTraffic", '0') + Entry("UnlimitedFuel", '1').substr(0, 15);
    OptionState state;
    MemoryFile file(bytes);
    const PassResult result = ReadOptions(file, state);
    ASSERT_TRUE(result.ok());
    const std::vector<std::tuple<int, std::uint64_t, bool>> expected{
        {0, 12, true}, {1, 12 + 16, false}, {2, 28 + 13, true}, {3, 41 + 16, false}};
    std::vector<std::tuple<int, std::uint64_t, bool>> met;
    for (const KeyHit& hit : result.hits) {
        met.emplace_back(hit.key, hit.value_position, hit.value_used);
    }
    EXPECT_EQ(met, expected);
}

TEST(LoadPassTest, SecondFileLackingAKeyLeavesWhatTheFirstSet) {
    TempFolder folder;
    OptionState state;
    ASSERT_TRUE(ReadOptions(folder.Write("first.mis", FullChain("111111111111117")), state).ok());
    ASSERT_TRUE(
        ReadOptions(folder.Write("second.trk", FullChain("000000000000000", {"MiniHUD"})), state)
            .ok());
    // MiniHUD missing also ends the chain before AwacsViewFilter, whose width it would have set.
    EXPECT_EQ(CellText(state), "00001110 000000001");
}

TEST(LoadPassTest, ObserverHearsTheCellsSetInFileOrder) {
    OptionState state;
    std::vector<std::tuple<OptionGroup, int, char>> heard;
    state.SetObserver(
        [&](OptionGroup group, int index, char value) { heard.emplace_back(group, index, value); });
    MemoryFile file("\n" + Entry("Immortal", '1') + Entry("CrashRecovery", '2'));
    ASSERT_TRUE(ReadOptions(file, state).ok());
    const std::vector<std::tuple<OptionGroup, int, char>> expected{
        {OptionGroup::PlaneFlags, 7, kOn}, {OptionGroup::PlaneFlags, 1, kOff}};
    EXPECT_EQ(heard, expected);
}

TEST(LoadPassTest, ReadFailingPartWayChangesNoCell) {
    OptionState state;
    bool heard = false;
    state.SetObserver([&](OptionGroup, int, char) { heard = true; });
    // The first chunk holds several keys; the second read fails.
    MemoryFile file(FullChain("111111111111117"), MemoryFile::Fault::ReadError, 1);
    const PassResult result = ReadOptions(file, state, 64);
    EXPECT_EQ(result.status, PassStatus::ReadFailed);
    EXPECT_TRUE(result.error);
    EXPECT_TRUE(result.hits.empty());
    EXPECT_EQ(CellText(state), kAllOff);
    EXPECT_FALSE(heard);
}

TEST(LoadPassTest, ReadOnlyFileLoads) {
    TempFolder folder;
    const auto file = folder.Write("locked.trk", FullChain("111111111111117"));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    OptionState state;
    ASSERT_TRUE(ReadOptions(file, state).ok());
    EXPECT_EQ(CellText(state), kAllOn);
}

}  // namespace
}  // namespace kevo
