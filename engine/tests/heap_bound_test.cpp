// The passes' memory must not grow with the file, however many keys the chain meets. This test
// program counts every byte the heap hands out, so it can hold the peak a pass adds, and shows
// that a file that meets a key every ten bytes takes the same heap as one a thirtieth its size,
// and far less than a list of its hits would.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "cell_text.h"
#include "engine/chain_scanner.h"
#include "engine/option_scanner.h"
#include "engine/random_access_file.h"
#include "engine/testing/memory_file.h"
#include "option_files.h"
#include "testing/heap_counter.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::ChainToPadLock;
using test::KeyRow;
using test::MemoryFile;
using test::PadLocks;
using test::PeakHeapOf;
using test::TempFolder;

// Far more than the chunk buffer and the key finders; far less than the large file's hits kept in
// a list (over 23 MiB).
constexpr std::size_t kHeapBound = std::size_t{1} << 20;
// The keys of the chain's head, from "Immortal" to "AircraftSwitching".
constexpr std::uint64_t kHeadKeys = 12;

// "PadLock" entries after the head: the small file is 300 kB, more than one chunk, and the large
// file is 10 MB.
constexpr std::uint64_t kSmallEntries = 30000;
constexpr std::uint64_t kLargeEntries = 1000000;

struct Peaks {
    std::size_t scan;
    std::size_t load;
    std::size_t save;
    double record_bytes_per_key;  // what a load that keeps its record adds per key met
};

// Scans, loads and saves a file of that many "PadLock" entries after the head, checks what each
// pass met and did, and returns the heap each one added.
Peaks RunPasses(std::uint64_t entries) {
    const std::string ones = ChainToPadLock('1') + PadLocks(std::string(entries, '1'));
    const std::string zeros = ChainToPadLock('0') + PadLocks(std::string(entries, '0'));
    const std::size_t padlock = KeyRow("PadLock");
    Peaks peaks{};

    MemoryFile scanned(ones);
    std::uint64_t hits = 0;
    std::uint64_t last_position = 0;
    peaks.scan = PeakHeapOf([&] {
        ChainScanner scanner;
        EXPECT_FALSE(scanner.Scan(scanned, [&](const ChainHit& hit) {
            ++hits;
            last_position = hit.value_position;
            return true;
        }));
    });
    EXPECT_EQ(hits, kHeadKeys + entries);
    EXPECT_EQ(last_position, ones.size());

    OptionState state;
    MemoryFile loaded(ones);
    PassResult load;
    peaks.load = PeakHeapOf([&] { load = ReadOptions(loaded, state); });
    EXPECT_TRUE(load.ok());
    EXPECT_EQ(load.times_met[padlock], entries);
    EXPECT_EQ(load.values_used[padlock], entries);
    EXPECT_EQ(load.HitCount(), kHeadKeys + entries);
    EXPECT_EQ(test::CellText(state), "11110001 111111110");

    // The load that keeps what it read for a save: a few bytes more per key met.
    OptionState recorded_state;
    LoadRecord record;
    std::size_t recorded_peak =
        PeakHeapOf([&] { EXPECT_TRUE(ReadOptions(loaded, recorded_state, &record).ok()); });
    EXPECT_EQ(record.HitCount(), kHeadKeys + entries);
    peaks.record_bytes_per_key =
        static_cast<double>(recorded_peak) / static_cast<double>(record.HitCount());

    test::SetCells(state, "00000000 000000000");
    // The save writes through views of a real file, which take no heap.
    TempFolder folder;
    const auto saved = folder.Write("repeated.mis", ones);
    PassResult save;
    peaks.save = PeakHeapOf([&] { save = WriteOptions(saved, state, record); });
    EXPECT_TRUE(save.ok());
    EXPECT_EQ(save.values_used[padlock], entries);
    EXPECT_TRUE(TempFolder::ReadBytes(saved) == zeros)
        << "the saved file differs from the expected one";
    return peaks;
}

TEST(HeapBoundTest, PassesOverAFileOfRepeatedKeysTakeTheSameHeapAsOverASmallOne) {
    const Peaks small = RunPasses(kSmallEntries);
    const Peaks large = RunPasses(kLargeEntries);
    for (const auto& [name, small_peak, large_peak] :
         {std::tuple{"scan", small.scan, large.scan}, std::tuple{"load", small.load, large.load},
          std::tuple{"save", small.save, large.save}}) {
        EXPECT_EQ(large_peak, small_peak) << name;
        EXPECT_LT(large_peak, kHeapBound) << name;
        EXPECT_GT(large_peak, 0u) << name << ": the heap was not counted";
        RecordProperty(std::string(name) + " peak heap bytes", std::to_string(large_peak));
    }
    // A key every ten bytes: the record of the large file's load keeps three bytes a key, and
    // while it grows by doubling it holds its old room and the new one for a moment.
    EXPECT_LE(large.record_bytes_per_key, 9.0);
    RecordProperty("record bytes per key", std::to_string(large.record_bytes_per_key));
}

}  // namespace
}  // namespace kevo
