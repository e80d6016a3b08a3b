#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cell_text.h"
#include "engine/option_scanner.h"
#include "engine/testing/memory_file.h"
#include "engine/testing/plain_scanner.h"
#include "file_generator.h"
#include "option_files.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"
#include "testing/write_access.h"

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

struct SaveRow {
    std::string name;
    std::string before;  // the file
    std::string cells;   // the cells saved, as CellText writes them
    std::string after;   // the whole file after the save
};

std::vector<SaveRow> SaveRows() {
    const std::string up_to_external_view =
        FullChain("000000000000000",
                  {"AwacsView", "AircraftSwitching", "PadLock", "MiniHUD", "AwacsViewFilter"});
    const std::string trailer = Entry("PadLock", '0') + "\n" + Entry("Immortal", '0') + "\n";
    return {
        {"CellsWriteTheirDigits", FullChain("000000000000000"), "10100110 101100110",
         FullChain("100110100101106")},
        {"MapCellsOnOnOffWriteThree", FullChain("000000000000000"), "00001100 000000000",
         FullChain("000000000000003")},
        {"OffCellsWriteZeroOverOtherDigits", FullChain("234567892345679"), std::string(kAllOff),
         FullChain("000000000000000")},
        {"NonDigitValuesAreNotReplaced", FullChain("xxxxxxxxxxxxxx "), std::string(kAllOn),
         FullChain("xxxxxxxxxxxxxx ")},
        {"KeyInTheLastThreeBytesWritesNothing", "\nImmortal" + std::string(test::kSpacer),
         std::string(kAllOn), "\nImmortal" + std::string(test::kSpacer)},
        {"KeyAtTheFirstByteIsNotWritten", Entry("Immortal", '0'), std::string(kAllOn),
         Entry("Immortal", '0')},
        // "AwacsView" is met inside "AwacsViewFilter", whose own digit is then never reached.
        {"AwacsViewInsideAwacsViewFilterKeepsItsLetter",
         up_to_external_view + Entry("AwacsViewFilter", '5'), std::string(kAllOn),
         FullChain("111111111111111",
                   {"AwacsView", "AircraftSwitching", "PadLock", "MiniHUD", "AwacsViewFilter"}) +
             Entry("AwacsViewFilter", '5')},
        {"BytesAfterTheChainAreUntouched", FullChain("000000000000000") + trailer,
         std::string(kAllOn), FullChain("111111111111117") + trailer},
        {"FileWithoutKeysIsUnchanged", "[MAIN]\n  Nothing =0\n", std::string(kAllOn),
         "[MAIN]\n  Nothing =0\n"},
        {"EveryRepeatOfAKeyGetsItsDigit", ChainToPadLock('0') + PadLocks("0129x0"),
         std::string(kAllOn), ChainToPadLock('1') + PadLocks("1111x1")},
    };
}

class SavePassTest : public ::testing::TestWithParam<SaveRow> {};

TEST_P(SavePassTest, ChangesOnlyTheValueDigitsOfTheKeysMet) {
    const SaveRow& row = GetParam();
    TempFolder folder;
    const auto file = folder.Write("test.mis", row.before);
    OptionState state;
    SetCells(state, row.cells);

    const PassResult result = WriteOptions(file, state);

    ASSERT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(TempFolder::ReadBytes(file), row.after);
    EXPECT_EQ(CellText(state), row.cells);
}

INSTANTIATE_TEST_SUITE_P(Files, SavePassTest, ::testing::ValuesIn(SaveRows()), test::RowName());

TEST(SavePassTest, LoadThenSaveKeepsZerosAndOnesAndRewritesOtherDigitsAsZero) {
    TempFolder folder;
    const auto file = folder.Write("round.trk", FullChain("102910291029105"));
    OptionState state;
    ASSERT_TRUE(ReadOptions(file, state).ok());
    ASSERT_TRUE(WriteOptions(file, state).ok());
    EXPECT_EQ(TempFolder::ReadBytes(file), FullChain("100010001000105"));
}

TEST(SavePassTest, FindsTheKeysWhereTheyAreAtSaveTime) {
    TempFolder folder;
    const auto file = folder.Write("moved.mis", FullChain("000000000000000"));
    OptionState state;
    ASSERT_TRUE(ReadOptions(file, state).ok());
    SetCells(state, kAllOn);
    // Another program rewrites the file meanwhile, moving every key.
    const std::string moved =
        "[MAIN]\n  Briefing =a longer line\n" + FullChain("000000000000000", {"CivTraffic"});
    folder.Write("moved.mis", moved);
    ASSERT_TRUE(WriteOptions(file, state).ok());
    // Without CivTraffic the chain meets EasyFlight next and so passes over UnlimitedFuel and
    // UnlimitedWeapons, whose digits stay.
    EXPECT_EQ(TempFolder::ReadBytes(file),
              "[MAIN]\n  Briefing =a longer line\n" + FullChain("111001111111117", {"CivTraffic"}));
}

TEST(SavePassTest, CountsTheKeysMetAndTheDigitsSetAndWritesOnlyThoseThatChange) {
    OptionState state;
    const std::string immortal = "\n" + Entry("Immortal", '1');
    MemoryFile file(immortal + Entry("CrashRecovery", 'x') + Entry("CivTraffic", '0') +
                    "UnlimitedFuel =");
    file.LogWrites();
    const PassResult result = WriteOptions(file, state);
    ASSERT_TRUE(result.ok());
    PassResult::Counts met{};
    PassResult::Counts set{};
    for (std::string_view key : {"Immortal", "CrashRecovery", "CivTraffic", "UnlimitedFuel"}) {
        met[KeyRow(key)] = 1;
    }
    set[KeyRow("Immortal")] = set[KeyRow("CivTraffic")] = 1;
    EXPECT_EQ(result.times_met, met);
    EXPECT_EQ(result.values_used, set);
    // CivTraffic's "0" holds its value already: only Immortal's digit is written.
    EXPECT_EQ(file.write_log(), (std::vector<MemoryFile::Write>{{immortal.size() - 1, 1}}));
    EXPECT_TRUE(file.synced());
    EXPECT_TRUE(file.closed());
}

// A file that makes the chain meet a key every ten bytes gets one write per chunk at most, and
// none where every digit holds its value already.
TEST(SavePassTest, WritesTheDigitsOfAChunkAtOnceAndNoneThatHoldTheirValue) {
    constexpr std::size_t kChunk = 256;
    const std::string zeros = ChainToPadLock('0') + PadLocks(std::string(1000, '0'));
    const std::string ones = ChainToPadLock('1') + PadLocks(std::string(1000, '1'));
    OptionState state;
    SetCells(state, kAllOn);

    MemoryFile whole(zeros);
    ASSERT_TRUE(WriteOptions(whole, state).ok());
    EXPECT_EQ(whole.bytes(), ones);
    EXPECT_EQ(whole.writes(), 1);

    MemoryFile chunked(zeros);
    ASSERT_TRUE(WriteOptions(chunked, state, kChunk).ok());
    EXPECT_EQ(chunked.bytes(), ones);
    EXPECT_LE(chunked.writes(), static_cast<int>(zeros.size() / kChunk + 1));

    MemoryFile unchanged(ones);
    const PassResult again = WriteOptions(unchanged, state, kChunk);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(unchanged.bytes(), ones);
    EXPECT_EQ(unchanged.writes(), 0);
    EXPECT_EQ(again.values_used[KeyRow("PadLock")], 1000u);
    EXPECT_TRUE(unchanged.synced());
}

// Whatever the file, a save keeps its length and changes only value bytes that held a digit,
// each to the digit its cells encode.
TEST(SavePassTest, GeneratedFilesChangeOnlyAtDigitValuePositions) {
    constexpr int kFiles = 300;
    constexpr std::size_t kMaxSize = 3000;
    constexpr std::size_t kChunk = 64;
    std::mt19937_64 cells_rng(1);
    for (int n = 0; n < kFiles; ++n) {
        const std::string before =
            test::FileGenerator(n).Make(static_cast<std::size_t>(n) * kMaxSize / kFiles);
        OptionState state;
        std::string cells(kAllOff);
        for (char& cell : cells) {
            if (cell != ' ') {
                cell = cells_rng() % 2 ? kOn : kOff;
            }
        }
        SetCells(state, cells);
        const std::map<std::uint64_t, char> writable =
            test::PlainSaveDigits(test::PlainScan(before), state);
        const std::string expected = test::PlainSave(before, state);
        MemoryFile file(before);
        file.LogWrites();
        const PassResult result = WriteOptions(file, state, kChunk);
        ASSERT_TRUE(result.ok());
        const std::string& after = file.bytes();
        ASSERT_EQ(after.size(), before.size()) << "file " << n;
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], expected[i]) << "file " << n << " byte " << i;
        }
        // Each write lies within one chunk's length and begins and ends at a digit that changes.
        const auto changes = [&](std::uint64_t offset) {
            const auto digit = writable.find(offset);
            return digit != writable.end() && digit->second != before[offset];
        };
        for (const MemoryFile::Write& write : file.write_log()) {
            ASSERT_GT(write.size, 0u) << "file " << n;
            EXPECT_LE(write.size, kChunk) << "file " << n;
            EXPECT_TRUE(changes(write.offset)) << "file " << n << " write at " << write.offset;
            EXPECT_TRUE(changes(write.offset + write.size - 1))
                << "file " << n << " write at " << write.offset;
        }
        EXPECT_EQ(
            std::accumulate(result.values_used.begin(), result.values_used.end(), std::uint64_t{0}),
            writable.size())
            << "file " << n;
    }
}

struct FaultRow {
    std::string name;
    MemoryFile::Fault fault;
    int calls_before_fault;
    PassStatus status;
};

class SaveFaultTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(SaveFaultTest, EveryFailureIsReported) {
    const FaultRow& row = GetParam();
    const std::string before = FullChain("000000000000000");
    MemoryFile file(before, row.fault, row.calls_before_fault);
    OptionState state;
    SetCells(state, kAllOn);
    // Chunks smaller than the file, so a failing read comes part way through.
    const PassResult result = WriteOptions(file, state, 64);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(static_cast<bool>(result.error), row.status != PassStatus::Ok);
    if (row.status == PassStatus::Ok) {
        EXPECT_EQ(file.bytes(), FullChain("111111111111117"));
        EXPECT_TRUE(file.synced());
        EXPECT_TRUE(file.closed());
    }
}

const FaultRow kFaultRows[] = {
    {"NothingFails", MemoryFile::Fault::None, 0, PassStatus::Ok},
    {"ReadFailsPartWay", MemoryFile::Fault::ReadError, 1, PassStatus::ReadFailed},
    {"FirstWriteFails", MemoryFile::Fault::WriteError, 0, PassStatus::WriteFailed},
    {"LaterWriteFails", MemoryFile::Fault::WriteError, 2, PassStatus::WriteFailed},
    {"ShortWrite", MemoryFile::Fault::ShortWrite, 0, PassStatus::WriteFailed},
    {"LaterShortWrite", MemoryFile::Fault::ShortWrite, 2, PassStatus::WriteFailed},
    {"SizeFails", MemoryFile::Fault::SizeError, 0, PassStatus::ReadFailed},
    {"LaterSizeFails", MemoryFile::Fault::SizeError, 2, PassStatus::ReadFailed},
    {"SyncFails", MemoryFile::Fault::SyncError, 0, PassStatus::WriteFailed},
    {"CloseFails", MemoryFile::Fault::CloseError, 0, PassStatus::WriteFailed},
};

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(kFaultRows), test::RowName());

// The digits of each chunk are written once the scan has passed it, so a read that fails part
// way leaves the keys of the chunks before it with their new digits and the rest as they were:
// every value is still one the file may hold.
TEST(SaveFaultTest, ReadFailingPartWayLeavesTheDigitsWrittenBeforeIt) {
    constexpr std::size_t kChunk = 64;
    constexpr int kGoodReads = 4;
    const std::string before = FullChain("000000000000000");
    const std::string saved = FullChain("111111111111117");
    ASSERT_EQ(saved.size(), before.size());
    MemoryFile file(before, MemoryFile::Fault::ReadError, kGoodReads);
    OptionState state;
    SetCells(state, kAllOn);
    const PassResult result = WriteOptions(file, state, kChunk);
    EXPECT_EQ(result.status, PassStatus::ReadFailed);
    EXPECT_EQ(result.error, std::errc::io_error);
    EXPECT_GT(file.writes(), 0);
    const std::string& after = file.bytes();
    ASSERT_EQ(after.size(), before.size());
    std::size_t saved_up_to = 0;
    while (saved_up_to < after.size() && after[saved_up_to] == saved[saved_up_to]) {
        ++saved_up_to;
    }
    EXPECT_GT(saved_up_to, before.find('0')) << "the first digit was written";
    EXPECT_EQ(after.substr(saved_up_to), before.substr(saved_up_to));
    EXPECT_TRUE(result.Met(0));
    EXPECT_FALSE(result.Met(static_cast<int>(KeyRow("AwacsViewFilter"))));
}

// Another program writes the file between the scan's read and the save's write.
struct OutsideChangeRow {
    std::string name;
    std::string (*change)(const std::string& before);
    PassStatus status;
};

const OutsideChangeRow kOutsideChangeRows[] = {
    {"CutShort", [](const std::string& before) { return before.substr(0, before.size() / 2); },
     PassStatus::FileChanged},
    {"CutToNothing", [](const std::string&) { return std::string(); }, PassStatus::FileChanged},
    {"ShiftedByOneByte", [](const std::string& before) { return " " + before; },
     PassStatus::FileChanged},
    {"ValueDigitRewritten",
     [](const std::string& before) {
         std::string changed = before;
         changed[before.find('0')] = '5';
         return changed;
     },
     PassStatus::FileChanged},
    // Bytes after the last key are no business of the save.
    {"GrownAtTheEnd", [](const std::string& before) { return before + "tail\n"; }, PassStatus::Ok},
};

class SaveOutsideChangeTest : public ::testing::TestWithParam<OutsideChangeRow> {};

TEST_P(SaveOutsideChangeTest, WritesOnlyWhereTheFileStillHoldsTheDigitsItRead) {
    const OutsideChangeRow& row = GetParam();
    const std::string before = FullChain("000000000000000");
    const std::string changed = row.change(before);
    MemoryFile file(before);
    file.ChangeAfterReads(1, changed);
    OptionState state;
    SetCells(state, kAllOn);

    const PassResult result = WriteOptions(file, state);

    EXPECT_EQ(result.status, row.status);
    EXPECT_FALSE(result.error) << "the pass found the change itself";
    if (row.status == PassStatus::Ok) {
        EXPECT_EQ(file.bytes(), FullChain("111111111111117") + "tail\n");
    } else {
        EXPECT_EQ(file.bytes(), changed) << "nothing may be written into a changed file";
        EXPECT_EQ(file.writes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveOutsideChangeTest, ::testing::ValuesIn(kOutsideChangeRows),
                         test::RowName());

// Whenever the other program cuts the file short, the save never grows it back, and the only
// bytes it changes are digits, each written over a digit.
TEST(SaveOutsideChangeTest, GeneratedFilesCutShortPartWayNeverGrow) {
    constexpr int kFiles = 200;
    constexpr std::size_t kMaxSize = 2000;
    constexpr std::size_t kChunk = 48;
    std::mt19937_64 rng(7);
    int changes_found = 0;
    for (int n = 0; n < kFiles; ++n) {
        const std::string before =
            test::FileGenerator(n).Make(static_cast<std::size_t>(n) * kMaxSize / kFiles);
        const std::string changed =
            before.substr(0, static_cast<std::size_t>(rng() % (before.size() + 1)));
        MemoryFile file(before);
        const int reads = 1 + static_cast<int>(rng() % (2 * before.size() / kChunk + 2));
        file.ChangeAfterReads(reads, changed);
        OptionState state;
        SetCells(state, rng() % 2 ? kAllOn : kAllOff);

        const PassResult result = WriteOptions(file, state, kChunk);

        ASSERT_TRUE(result.ok() || result.status == PassStatus::FileChanged) << "file " << n;
        changes_found += result.status == PassStatus::FileChanged;
        if (file.ChangePending()) {
            continue;  // the save was over before the change
        }
        const std::string& after = file.bytes();
        ASSERT_EQ(after.size(), changed.size()) << "file " << n;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != changed[i]) {
                EXPECT_TRUE(IsAsciiDigit(changed[i]) && IsAsciiDigit(after[i]))
                    << "file " << n << " byte " << i;
            }
        }
    }
    EXPECT_GT(changes_found, 0) << "no change was ever found";
}

TEST(UnprivilegedSaveTest, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    TempFolder folder;
    const std::string before = FullChain("000000000000000");
    const auto file = folder.Write("locked.mis", before);
    // On Windows this sets the file's read-only attribute.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    if (test::OpensForWriting(file)) {
        GTEST_SKIP() << "this user writes into read-only files (root, or wine run as root); the "
                        "refusal itself is covered by the open error tests";
    }
    OptionState state;
    SetCells(state, kAllOn);
    const PassResult result = WriteOptions(file, state);
    EXPECT_EQ(result.status, PassStatus::AccessDenied);
    EXPECT_EQ(result.error, std::errc::permission_denied);
    EXPECT_EQ(TempFolder::ReadBytes(file), before);
}

}  // namespace
}  // namespace kevo
