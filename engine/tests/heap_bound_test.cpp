// The passes' memory must not grow with the file, however many keys the chain meets. This test
// program counts every byte the heap hands out, so it can hold the peak a pass adds, and shows
// that a file that meets a key every ten bytes takes no more than one a hundredth its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <tuple>

#include "cell_text.h"
#include "engine/chain_scanner.h"
#include "engine/option_scanner.h"
#include "engine/testing/memory_file.h"
#include "option_files.h"

namespace {

// Each block starts with its size, in room that keeps the caller's part aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t));

std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    live_bytes += size;
    peak_bytes = std::max(peak_bytes, live_bytes);
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    live_bytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

// The library's other forms (nothrow) come through these; nothing here asks for over-aligned
// blocks, whose forms keep the library's own pairing.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}

namespace kevo {
namespace {

using test::ChainToPadLock;
using test::KeyRow;
using test::MemoryFile;
using test::PadLocks;

// Far more than the chunk buffer and the key finders, far less than the large file's hits kept
// in a list (over 9 MiB).
constexpr std::size_t kHeapBound = std::size_t{1} << 20;
// The keys of the chain's head, from "Immortal" to "AircraftSwitching".
constexpr std::uint64_t kHeadKeys = 12;

// The heap bytes the call adds at its peak, above what was in use before it.
template <typename Call>
std::size_t PeakHeapOf(Call call) {
    const std::size_t before = live_bytes;
    peak_bytes = before;
    call();
    return peak_bytes - before;
}

// "PadLock" entries after the head: the large file is 4 MB.
constexpr std::uint64_t kSmallEntries = 1000;
constexpr std::uint64_t kLargeEntries = 400000;

struct Peaks {
    std::size_t scan;
    std::size_t load;
    std::size_t save;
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

    test::SetCells(state, "00000000 000000000");
    MemoryFile saved(ones);
    PassResult save;
    peaks.save = PeakHeapOf([&] { save = WriteOptions(saved, state); });
    EXPECT_TRUE(save.ok());
    EXPECT_EQ(save.values_used[padlock], entries);
    EXPECT_TRUE(saved.bytes() == zeros) << "the saved file differs from the expected one";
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
    }
}

}  // namespace
}  // namespace kevo
