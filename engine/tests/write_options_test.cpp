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

// The record of a load of these bytes, which a save needs.
LoadRecord RecordOf(const std::string& bytes) {
    MemoryFile loaded(bytes);
    OptionState scratch;
    LoadRecord record;
    EXPECT_TRUE(ReadOptions(loaded, scratch, &record, ChainScanner::kDefaultChunkSize).ok());
    return record;
}

// Loads the file as it is now, then saves the state into it: what the window and kevo-cli do.
PassResult LoadAndSave(const std::filesystem::path& file, const OptionState& state) {
    OptionState scratch;
    LoadRecord record;
    EXPECT_TRUE(ReadOptions(file, scratch, &record).ok());
    return WriteOptions(file, state, record);
}

PassResult LoadAndSave(MemoryFile& file, const OptionState& state,
                       std::size_t chunk_size = ChainScanner::kDefaultChunkSize) {
    LoadRecord record = RecordOf(file.bytes());
    return WriteOptions(file, state, record, chunk_size);
}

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
        // A map filter of 9 is no value of the three map cells, so its byte stays.
        {"OffCellsWriteZeroOverOtherDigits", FullChain("234567892345679"), std::string(kAllOff),
         FullChain("000000000000009")},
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

    const PassResult result = LoadAndSave(file, state);

    ASSERT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(TempFolder::ReadBytes(file), row.after);
    EXPECT_EQ(CellText(state), row.cells);
}

INSTANTIATE_TEST_SUITE_P(Files, SavePassTest, ::testing::ValuesIn(SaveRows()), test::RowName());

TEST(SavePassTest, LoadThenSaveKeepsZerosAndOnesAndRewritesOtherDigitsAsZero) {
    TempFolder folder;
    const auto file = folder.Write("round.trk", FullChain("102910291029105"));
    OptionState state;
    LoadRecord record;
    ASSERT_TRUE(ReadOptions(file, state, &record).ok());
    ASSERT_TRUE(WriteOptions(file, state, record).ok());
    EXPECT_EQ(TempFolder::ReadBytes(file), FullChain("100010001000105"));
    // The record now holds what this save wrote, so a second save of the same cells is sound.
    SetCells(state, kAllOn);
    ASSERT_TRUE(WriteOptions(file, state, record).ok());
    EXPECT_EQ(TempFolder::ReadBytes(file), FullChain("111111111111117"));
}

// Another program rewrites the file between the load and the save, moving every key: the save
// finds the keys where the load did not meet them and writes nothing.
TEST(SavePassTest, RefusesAFileRewrittenSinceTheLoad) {
    TempFolder folder;
    const auto file = folder.Write("moved.mis", FullChain("000000000000000"));
    OptionState state;
    LoadRecord record;
    ASSERT_TRUE(ReadOptions(file, state, &record).ok());
    SetCells(state, kAllOn);
    const std::string moved =
        "[MAIN]\n  Briefing =a longer line\n" + FullChain("000000000000000", {"CivTraffic"});
    folder.Write("moved.mis", moved);
    const PassResult result = WriteOptions(file, state, record);
    EXPECT_EQ(result.status, PassStatus::FileChanged);
    EXPECT_EQ(TempFolder::ReadBytes(file), moved);
}

TEST(SavePassTest, CountsTheKeysMetAndTheDigitsSetAndWritesOnlyThoseThatChange) {
    OptionState state;
    const std::string immortal = "\n" + Entry("Immortal", '1');
    MemoryFile file(immortal + Entry("CrashRecovery", 'x') + Entry("CivTraffic", '0') +
                    "UnlimitedFuel =");
    const PassResult result = LoadAndSave(file, state);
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
    EXPECT_EQ(file.stores(), (std::vector<std::uint64_t>{immortal.size() - 1}));
    EXPECT_TRUE(file.synced());
    EXPECT_TRUE(file.closed());
}

// A file that makes the chain meet a key every ten bytes gets one store per digit that changes,
// and none where every digit holds its value already.
TEST(SavePassTest, StoresOnlyTheDigitsThatChange) {
    constexpr std::size_t kChunk = 256;
    const std::string zeros = ChainToPadLock('0') + PadLocks(std::string(1000, '0'));
    const std::string ones = ChainToPadLock('1') + PadLocks(std::string(1000, '1'));
    OptionState state;
    SetCells(state, kAllOn);

    MemoryFile file(zeros);
    ASSERT_TRUE(LoadAndSave(file, state, kChunk).ok());
    EXPECT_EQ(file.bytes(), ones);
    // The head's twelve keys and the thousand entries.
    EXPECT_EQ(file.stores().size(), 12u + 1000u);

    MemoryFile unchanged(ones);
    const PassResult again = LoadAndSave(unchanged, state, kChunk);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(unchanged.bytes(), ones);
    EXPECT_TRUE(unchanged.stores().empty());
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
        const PassResult result = LoadAndSave(file, state, kChunk);
        ASSERT_TRUE(result.ok());
        const std::string& after = file.bytes();
        ASSERT_EQ(after.size(), before.size()) << "file " << n;
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], expected[i]) << "file " << n << " byte " << i;
        }
        // Each store is of a digit that changes.
        for (const std::uint64_t offset : file.stores()) {
            const auto digit = writable.find(offset);
            EXPECT_TRUE(digit != writable.end() && digit->second != before[offset])
                << "file " << n << " store at " << offset;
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
    LoadRecord record = RecordOf(before);
    // Chunks smaller than the file, so a failing read comes part way through.
    const PassResult result = WriteOptions(file, state, record, 64);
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
    {"ViewFails", MemoryFile::Fault::ViewError, 0, PassStatus::WriteFailed},
    {"FlushFails", MemoryFile::Fault::FlushError, 0, PassStatus::WriteFailed},
    {"SizeFails", MemoryFile::Fault::SizeError, 0, PassStatus::ReadFailed},
    {"SyncFails", MemoryFile::Fault::SyncError, 0, PassStatus::WriteFailed},
    {"CloseFails", MemoryFile::Fault::CloseError, 0, PassStatus::WriteFailed},
};

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(kFaultRows), test::RowName());

// The file is compared with the record before anything is written, so a read that fails part way
// leaves the file as it was.
TEST(SaveFaultTest, ReadFailingPartWayWritesNothing) {
    const std::string before = FullChain("000000000000000");
    MemoryFile file(before, MemoryFile::Fault::ReadError, 4);
    OptionState state;
    SetCells(state, kAllOn);
    LoadRecord record = RecordOf(before);
    const PassResult result = WriteOptions(file, state, record, 64);
    EXPECT_EQ(result.status, PassStatus::ReadFailed);
    EXPECT_EQ(result.error, std::errc::io_error);
    EXPECT_TRUE(file.stores().empty());
    EXPECT_EQ(file.bytes(), before);
}

// Another program writes the file between the load and the save, or between the save's reads.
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
    {"KeyRenamed",
     [](const std::string& before) {
         std::string changed = before;
         changed.replace(before.find("Immortal"), 8, "Immortel");
         return changed;
     },
     PassStatus::FileChanged},
    // Bytes after the last key, and those between a key and its digit, are no business of the
    // save: they stay as the other program wrote them.
    {"GrownAtTheEnd", [](const std::string& before) { return before + "tail\n"; }, PassStatus::Ok},
    {"BytesBetweenKeyAndDigitRewritten",
     [](const std::string& before) {
         std::string changed = before;
         for (std::size_t at = before.find(" ="); at != std::string::npos;
              at = before.find(" =", at + 1)) {
             changed[at] = '_';
         }
         return changed;
     },
     PassStatus::Ok},
};

class SaveOutsideChangeTest : public ::testing::TestWithParam<OutsideChangeRow> {};

TEST_P(SaveOutsideChangeTest, WritesOnlyWhereTheFileStillHoldsTheDigitsItRead) {
    const OutsideChangeRow& row = GetParam();
    const std::string before = FullChain("000000000000000");
    const std::string changed = row.change(before);
    OptionState state;
    SetCells(state, kAllOn);
    // Between the load and the save, and after the save's first read of the file.
    for (const int calls_before : {0, 1}) {
        MemoryFile file(before);
        file.ChangeAfterCalls(calls_before, changed);
        LoadRecord record = RecordOf(before);

        const PassResult result = WriteOptions(file, state, record, 64);

        EXPECT_EQ(result.status, row.status) << calls_before;
        EXPECT_FALSE(result.error) << "the pass found the change itself";
        if (row.status == PassStatus::Ok) {
            EXPECT_EQ(file.bytes(), test::PlainSave(changed, state));
        } else {
            EXPECT_EQ(file.bytes(), changed) << "nothing may be written into a changed file";
            EXPECT_TRUE(file.stores().empty());
        }
    }
}

// A fresh copy renamed over the path while the save ran: the digits went to a file nobody opens by
// that name any more.
TEST(SaveOutsideChangeTest, FileReplacedAtItsPathIsAChange) {
    const std::string before = FullChain("000000000000000");
    MemoryFile file(before);
    file.Replace();
    OptionState state;
    SetCells(state, kAllOn);
    LoadRecord record = RecordOf(before);
    EXPECT_EQ(WriteOptions(file, state, record).status, PassStatus::FileChanged);
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveOutsideChangeTest, ::testing::ValuesIn(kOutsideChangeRows),
                         test::RowName());

// The last key the load met ends the file before its digit, and the digit before it already holds
// its value: no digit is written, yet a cut before that digit has lost it, so the save is no
// success, whenever in the save the cut comes.
TEST(SaveOutsideChangeTest, CutBeforeALoadedDigitIsAChangeWhereTheLastKeyHasNoValue) {
    const std::string before = "x Immortal =1 CrashRecovery";
    const std::string changed = before.substr(0, before.find('1'));
    OptionState state;
    state.Set(OptionGroup::PlaneFlags, 7, kOn);
    int changes_found = 0;
    for (int calls = 0; calls < static_cast<int>(before.size()) + 4; ++calls) {
        MemoryFile file(before);
        file.ChangeAfterCalls(calls, changed);
        LoadRecord record = RecordOf(before);

        const PassResult result = WriteOptions(file, state, record, 1);

        EXPECT_EQ(file.bytes(), file.ChangePending() ? before : changed) << calls;
        EXPECT_EQ(result.ok(), file.ChangePending()) << calls;
        changes_found += result.status == PassStatus::FileChanged;
    }
    EXPECT_GT(changes_found, 0);
}

// Whenever the other program cuts the file short, the save never grows it back, and the only
// bytes it changes are digits that held what the load read, each to the digit its cells encode.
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
        const int calls = static_cast<int>(rng() % (2 * before.size() / kChunk + 30));
        file.ChangeAfterCalls(calls, changed);
        OptionState state;
        SetCells(state, rng() % 2 ? kAllOn : kAllOff);
        const std::string saved = test::PlainSave(before, state);
        LoadRecord record = RecordOf(before);

        const PassResult result = WriteOptions(file, state, record, kChunk);

        ASSERT_TRUE(result.ok() || result.status == PassStatus::FileChanged) << "file " << n;
        changes_found += result.status == PassStatus::FileChanged;
        if (file.ChangePending()) {
            EXPECT_TRUE(result.ok());
            EXPECT_EQ(file.bytes(), saved);
            continue;  // the save was over before the change
        }
        const std::string& after = file.bytes();
        ASSERT_EQ(after.size(), changed.size()) << "file " << n;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != changed[i]) {
                EXPECT_TRUE(changed[i] == before[i] && after[i] == saved[i])
                    << "file " << n << " byte " << i;
            }
        }
        if (result.ok()) {
            EXPECT_EQ(after, saved.substr(0, after.size())) << "file " << n;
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
    LoadRecord record;
    ASSERT_TRUE(ReadOptions(file, state, &record).ok());
    SetCells(state, kAllOn);
    const PassResult result = WriteOptions(file, state, record);
    EXPECT_EQ(result.status, PassStatus::AccessDenied);
    EXPECT_EQ(result.error, std::errc::permission_denied);
    EXPECT_EQ(TempFolder::ReadBytes(file), before);
}

}  // namespace
}  // namespace kevo
