#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/chain_scanner.h"
#include "engine/option_table.h"
#include "engine/testing/collect_hits.h"
#include "engine/testing/memory_file.h"
#include "engine/testing/plain_scanner.h"
#include "file_generator.h"
#include "option_files.h"
#include "testing/named_rows.h"

namespace kevo {

void PrintTo(const ChainHit& hit, std::ostream* out) {
    *out << OptionKeys[static_cast<std::size_t>(hit.key)].text << "@" << hit.value_position << "="
         << (hit.value ? std::string(1, *hit.value) : std::string("none"));
}

namespace {

using test::Entry;
using test::FileGenerator;
using test::MemoryFile;
using test::PlainScan;
using test::PrintTo;

// Small chunks put every kind of key and value across a chunk boundary somewhere; the default
// chunk is what the passes use.
const std::size_t kChunkSizes[] = {1, 2, 3, 7, 16, 17, 31, 64, ChainScanner::kDefaultChunkSize};

std::vector<SearchMethod> SupportedMethods() {
    std::vector<SearchMethod> methods;
    for (SearchMethod method : {SearchMethod::Horspool, SearchMethod::Avx2, SearchMethod::Avx512}) {
        if (KeyFinder::Supported(method)) {
            methods.push_back(method);
        }
    }
    return methods;
}

std::string MethodName(SearchMethod method) {
    switch (method) {
        case SearchMethod::Avx2:
            return "Avx2";
        case SearchMethod::Avx512:
            return "Avx512";
        case SearchMethod::Horspool:
            break;
    }
    return "Horspool";
}

std::vector<ChainHit> FastScan(std::string_view bytes, std::size_t chunk_size,
                               SearchMethod method) {
    MemoryFile file{std::string(bytes)};
    ChainScanner scanner(chunk_size, method);
    test::CollectedScan scan = test::CollectHits(scanner, file);
    EXPECT_FALSE(scan.error);
    return std::move(scan.hits);
}

// How the bytes reach the chain step, in pieces of these lengths in turn, the last one again for
// the rest: steady and uneven pieces put every kind of key and value across a piece's end and make
// the chain's width change between pieces; a piece of no bytes now and then must change nothing.
const std::vector<std::size_t> kPieceShapes[] = {
    {1}, {2, 0, 5}, {3, 1, 17, 64}, {20, 0, 0, 1, 63}, {65, 1}};

// Checks the fast scanner against the plain one for every method and chunk size, and the chain
// step alone for every way of handing it the bytes.
void ExpectSameAsPlain(std::string_view bytes, const std::string& what) {
    const std::vector<ChainHit> plain = PlainScan(bytes);
    for (SearchMethod method : SupportedMethods()) {
        for (std::size_t chunk : kChunkSizes) {
            ASSERT_EQ(FastScan(bytes, chunk, method), plain)
                << what << ", " << MethodName(method) << ", chunk " << chunk;
        }
    }
    for (const std::vector<std::size_t>& pieces : kPieceShapes) {
        ASSERT_EQ(test::CollectStepHits(bytes, pieces), plain)
            << what << ", pieces from " << pieces.front() << " bytes";
    }
}

using Met = std::pair<std::string_view, std::optional<char>>;

// Entries on lines of their own, after a first line so that no key starts at byte 1.
std::string Lines(const std::vector<Met>& entries) {
    std::string bytes = "[MAIN]";
    for (const auto& [key, digit] : entries) {
        bytes += "\n" + Entry(key, digit.value_or('1'));
    }
    return bytes + "\n";
}

// The whole chain with digit '1', less the keys named.
std::vector<Met> ChainWithout(const std::vector<std::string_view>& left_out) {
    std::vector<Met> entries;
    for (const OptionKey& key : OptionKeys) {
        if (std::find(left_out.begin(), left_out.end(), key.text) == left_out.end()) {
            entries.emplace_back(key.text, '1');
        }
    }
    return entries;
}

std::vector<Met> Concat(std::vector<Met> first, const std::vector<Met>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct EdgeRow {
    std::string name;
    std::string bytes;
    std::vector<Met> met;  // the keys met, in order, with the byte at their value positions
};

std::vector<EdgeRow> EdgeRows() {
    const std::vector<Met> full = ChainWithout({});
    std::vector<EdgeRow> rows = {
        {"EmptyFile", "", {}},
        {"OneByte", "I", {}},
        {"KeyAtFirstByteIsNotMet", Entry("Immortal", '1') + "\n" + Entry("CrashRecovery", '1'), {}},
        {"KeyAtSecondByteIsMet", "\n" + Entry("Immortal", '0'), {{"Immortal", '0'}}},
        {"KeyAtFirstByteThenAnotherImmortal",
         Entry("Immortal", '0') + "\n" + Entry("Immortal", '1'),
         {{"Immortal", '1'}}},
        {"AllFifteenInOrderEndAfterAwacsViewFilter",
         Lines(full) + Lines({{"Immortal", '1'}, {"PadLock", '1'}}), full},
        {"MissingCrashRecoveryMeetsUnlimitedFuelAndSkipsCivTraffic",
         Lines(ChainWithout({"CrashRecovery"})), ChainWithout({"CrashRecovery", "CivTraffic"})},
        {"SecondImmortalIsNeverMet",
         Lines({{"Immortal", '1'}, {"CrashRecovery", '1'}, {"Immortal", '0'}, {"CivTraffic", '1'}}),
         {{"Immortal", '1'}, {"CrashRecovery", '1'}, {"CivTraffic", '1'}}},
        {"AwacsViewMatchesInsideAwacsViewFilter",
         Lines(Concat(ChainWithout({"AwacsView", "AircraftSwitching", "PadLock", "MiniHUD",
                                    "AwacsViewFilter"}),
                      {{"AwacsViewFilter", '5'},
                       {"AircraftSwitching", '1'},
                       {"PadLock", '1'},
                       {"MiniHUD", '1'},
                       {"AwacsViewFilter", '3'}})),
         Concat(ChainWithout(
                    {"AwacsView", "AircraftSwitching", "PadLock", "MiniHUD", "AwacsViewFilter"}),
                // The value of the short key lies inside the long one: "Fil" puts 'l' there.
                {{"AwacsView", 'l'},
                 {"AircraftSwitching", '1'},
                 {"PadLock", '1'},
                 {"MiniHUD", '1'},
                 {"AwacsViewFilter", '3'}})},
        {"WrongCaseIsNotMet", Lines({{"immortal", '1'}, {"IMMORTAL", '1'}, {"ImmortaL", '1'}}), {}},
        {"FileEndingBeforeAwacsViewFilterEndsTheScan", Lines(ChainWithout({"AwacsViewFilter"})),
         ChainWithout({"AwacsViewFilter"})},
        {"PadLockKeepsTheWidthForAnotherPadLock",
         Lines(Concat(ChainWithout({"PadLock", "MiniHUD", "AwacsViewFilter"}),
                      {{"PadLock", '1'}, {"PadLock", '0'}, {"MiniHUD", '1'}})),
         Concat(ChainWithout({"PadLock", "MiniHUD", "AwacsViewFilter"}),
                {{"PadLock", '1'}, {"PadLock", '0'}, {"MiniHUD", '1'}})},
        {"KeyEndingAtTheLastByteHasNoValue", "\nImmortal", {{"Immortal", std::nullopt}}},
        {"KeyEndingOneByteBeforeTheEndHasNoValue", "\nImmortal ", {{"Immortal", std::nullopt}}},
        {"KeyEndingTwoBytesBeforeTheEndHasNoValue",
         "\nImmortal" + std::string(test::kSpacer),
         {{"Immortal", std::nullopt}}},
        {"KeyEndingThreeBytesBeforeTheEndHasItsValue",
         "\n" + Entry("Immortal", '1'),
         {{"Immortal", '1'}}},
        {"WindowRunningPastTheEndMatchesNothing", "\nImmorta", {}},
        {"NonDigitValueIsReportedAsItIs", "\n" + Entry("Immortal", 'x'), {{"Immortal", 'x'}}},
        // The value position lies inside the next key, which is still met.
        {"KeysBackToBack",
         "\nImmortalCrashRecovery =1",
         {{"Immortal", 'a'}, {"CrashRecovery", '1'}}},
    };
    return rows;
}

class ScanEdgeTest : public ::testing::TestWithParam<EdgeRow> {};

TEST_P(ScanEdgeTest, MeetsExactlyTheseKeys) {
    const EdgeRow& row = GetParam();
    const std::vector<ChainHit> hits = PlainScan(row.bytes);
    std::vector<Met> met;
    for (const ChainHit& hit : hits) {
        met.emplace_back(OptionKeys[static_cast<std::size_t>(hit.key)].text, hit.value);
    }
    EXPECT_EQ(met, row.met);
    ExpectSameAsPlain(row.bytes, row.name);
}

INSTANTIATE_TEST_SUITE_P(Files, ScanEdgeTest, ::testing::ValuesIn(EdgeRows()), test::RowName());

struct PositionRow {
    std::string name;
    std::string bytes;
    std::vector<ChainHit> hits;
};

class ScanPositionTest : public ::testing::TestWithParam<PositionRow> {};

TEST_P(ScanPositionTest, ValueIsThreeBytesAfterTheKeysLastByte) {
    const PositionRow& row = GetParam();
    EXPECT_EQ(PlainScan(row.bytes), row.hits);
    ExpectSameAsPlain(row.bytes, row.name);
}

const PositionRow kPositionRows[] = {
    // "Immortal" takes bytes 3 to 10 and its value is byte 13; "CrashRecovery" takes 14 to 26.
    {"SpacedKeys", "\n\nImmortal =1CrashRecovery =0", {{0, 13, '1'}, {1, 29, '0'}}},
    // The next window starts right after the key, at byte 11, over the first key's value.
    {"BackToBackKeys", "\n\nImmortalCrashRecovery =0", {{0, 13, 'a'}, {1, 26, '0'}}},
};

INSTANTIATE_TEST_SUITE_P(Files, ScanPositionTest, ::testing::ValuesIn(kPositionRows),
                         test::RowName());

TEST(ScanTest, KeyStraddlingAChunkBoundaryIsMetAtEveryOffset) {
    const std::string chain = test::FullChain("111111111111111");
    for (std::size_t chunk : {std::size_t{16}, std::size_t{64}, ChainScanner::kDefaultChunkSize}) {
        // The chain starts so that its keys and values cross the first boundary at each offset.
        for (std::size_t before = 0; before <= kMaxKeyLength + kValueOffset + 1; ++before) {
            const std::size_t filler = chunk > before ? chunk - before : 1;
            const std::string bytes = std::string(filler, '.') + chain;
            const std::vector<ChainHit> plain = PlainScan(bytes);
            ASSERT_EQ(plain.size(), OptionKeys.size());
            for (SearchMethod method : SupportedMethods()) {
                ASSERT_EQ(FastScan(bytes, chunk, method), plain)
                    << MethodName(method) << ", chunk " << chunk << ", " << before
                    << " bytes before the boundary";
            }
        }
    }
}

struct PropertyRow {
    std::string name;
    int files;
    std::size_t min_size;
    std::size_t max_size;
};

class ScanPropertyTest : public ::testing::TestWithParam<PropertyRow> {};

TEST_P(ScanPropertyTest, FastScanMeetsWhatThePlainScanMeets) {
    const PropertyRow& row = GetParam();
    std::size_t hits_seen = 0;
    for (int file = 0; file < row.files; ++file) {
        const std::uint64_t seed = std::hash<std::string>{}(row.name) + static_cast<unsigned>(file);
        FileGenerator generator(seed);
        const std::size_t size =
            row.min_size + static_cast<std::size_t>(seed % (row.max_size - row.min_size + 1));
        const std::string bytes = generator.Make(size);
        hits_seen += PlainScan(bytes).size();
        ExpectSameAsPlain(bytes, row.name + " seed " + std::to_string(seed));
        if (HasFatalFailure()) {
            return;
        }
    }
    // Files whose chains break at once would test little: on average half a key or more per file
    // is met even among the smallest.
    EXPECT_GT(2 * hits_seen, static_cast<std::size_t>(row.files));
}

const PropertyRow kPropertyRows[] = {
    {"SmallFiles", 2000, 0, 200},
    {"FilesOfSomeChunks", 200, 200, 5000},
    {"FilesLargerThanTheDefaultChunk", 3, ChainScanner::kDefaultChunkSize + 1,
     3 * ChainScanner::kDefaultChunkSize},
};

INSTANTIATE_TEST_SUITE_P(Generated, ScanPropertyTest, ::testing::ValuesIn(kPropertyRows),
                         test::RowName());

TEST(ScanTest, ReadErrorEndsTheScanAfterTheHitsBeforeIt) {
    const std::string bytes = test::FullChain("111111111111111");
    constexpr std::size_t kChunk = 64;
    MemoryFile file(bytes, MemoryFile::Fault::ReadError, 1);
    ChainScanner scanner(kChunk);
    const test::CollectedScan scan = test::CollectHits(scanner, file);
    EXPECT_EQ(scan.error, std::make_error_code(std::errc::io_error));
    EXPECT_EQ(file.reads(), 2);
    // Only the first chunk was read: the hits are those whose value lies in it.
    std::vector<ChainHit> before_the_error;
    for (const ChainHit& hit : PlainScan(bytes)) {
        if (hit.value_position <= kChunk) {
            before_the_error.push_back(hit);
        }
    }
    ASSERT_FALSE(before_the_error.empty());
    EXPECT_EQ(scan.hits, before_the_error);
}

TEST(ScanTest, HandlerEndsTheScan) {
    const std::string bytes = test::FullChain("111111111111111");
    constexpr std::size_t kTaken = 3;
    for (std::size_t chunk : {std::size_t{16}, ChainScanner::kDefaultChunkSize}) {
        MemoryFile file(bytes);
        ChainScanner scanner(chunk);
        std::vector<ChainHit> hits;
        const std::error_code error = scanner.Scan(file, [&](const ChainHit& hit) {
            hits.push_back(hit);
            return hits.size() < kTaken;
        });
        EXPECT_FALSE(error);
        const std::vector<ChainHit> plain = PlainScan(bytes);
        EXPECT_EQ(hits, std::vector<ChainHit>(plain.begin(), plain.begin() + kTaken))
            << "chunk " << chunk;
    }
}

TEST(ScanTest, OneScannerScansFileAfterFile) {
    ChainScanner scanner(16);
    for (const std::string& bytes : {test::FullChain("111111111111111"),
                                     test::FullChain("000000000000000", {"CrashRecovery"})}) {
        MemoryFile file(bytes);
        EXPECT_EQ(test::CollectHits(scanner, file).hits, PlainScan(bytes));
    }
}

TEST(ScanTest, ZeroChunkSizeIsRefused) {
    EXPECT_THROW(ChainScanner(0), std::invalid_argument);
}

}  // namespace
}  // namespace kevo
