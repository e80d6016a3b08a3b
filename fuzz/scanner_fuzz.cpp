// Drives the fast scanner and both passes with arbitrary bytes. The first bytes of an input pick
// the chunk size, the search method, the cells, and when and how far another program cuts the file
// short during a load and during a save; the rest is the file. Any difference from the plain
// scanner, a load that is not all or nothing, or a save that writes anything but the loaded value
// digits it meant to write, aborts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chain_scanner.h"
#include "engine/option_scanner.h"
#include "engine/testing/collect_hits.h"
#include "engine/testing/memory_file.h"
#include "engine/testing/plain_scanner.h"

namespace {

using kevo::test::MemoryFile;

// Small chunks put keys across chunk boundaries; the default is what the passes use.
constexpr auto kChunkSizes =
    std::to_array<std::size_t>({1, 2, 3, 7, 16, 17, 64, kevo::ChainScanner::kDefaultChunkSize});
// A method the processor lacks falls back to one it has.
constexpr auto kMethods = std::to_array<kevo::SearchMethod>(
    {kevo::SearchMethod::Horspool, kevo::SearchMethod::Avx2, kevo::SearchMethod::Avx512});
constexpr int kBitsPerByte = 8;
// One bit for each cell.
constexpr std::size_t kCellBytes =
    (kevo::kViewFlagCount + kevo::kPlaneFlagCount + kBitsPerByte - 1) / kBitsPerByte;
constexpr std::size_t kHeaderSize = 2 + kCellBytes;
// The first byte's bits above those that pick the chunk size pick how much of the file stays when
// it is cut short.
constexpr int kCutShift = 3;
constexpr std::size_t kCutSteps = 32;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

kevo::OptionState CellsFrom(const std::uint8_t* bits) {
    kevo::OptionState state;
    int bit = 0;
    for (kevo::OptionGroup group : {kevo::OptionGroup::ViewFlags, kevo::OptionGroup::PlaneFlags}) {
        for (int i = 0; i < kevo::OptionState::CellCount(group); ++i, ++bit) {
            const bool on = (bits[bit / kBitsPerByte] >> (bit % kBitsPerByte)) & 1;
            state.Set(group, i, on ? kevo::kOn : kevo::kOff);
        }
    }
    return state;
}

bool SameCells(const kevo::OptionState& a, const kevo::OptionState& b) {
    for (kevo::OptionGroup group : {kevo::OptionGroup::ViewFlags, kevo::OptionGroup::PlaneFlags}) {
        for (int i = 0; i < kevo::OptionState::CellCount(group); ++i) {
            if (a.Get(group, i) != b.Get(group, i)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) {
        return 0;
    }
    const std::size_t chunk = kChunkSizes[data[0] % kChunkSizes.size()];
    const kevo::SearchMethod method = kMethods[data[1] % kMethods.size()];
    const kevo::OptionState cells = CellsFrom(data + 2);
    const std::string bytes(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);

    const std::vector<kevo::ChainHit> plain = kevo::test::PlainScan(bytes);
    MemoryFile scanned(bytes);
    kevo::ChainScanner scanner(chunk, method);
    const kevo::test::CollectedScan fast = kevo::test::CollectHits(scanner, scanned);
    Require(!fast.error);
    Require(fast.hits == plain);

    // The load starts from the cells of the header and must end where decoding every hit in
    // file order ends.
    kevo::OptionState loaded = CellsFrom(data + 2);
    kevo::OptionState expected = CellsFrom(data + 2);
    kevo::test::PlainLoad(plain, expected);
    MemoryFile load_file(bytes);
    kevo::LoadRecord record;
    const kevo::PassResult load = kevo::ReadOptions(load_file, loaded, &record, chunk);
    Require(load.ok() && load.HitCount() == plain.size() && record.HitCount() == plain.size());
    Require(load_file.bytes() == bytes);
    Require(SameCells(loaded, expected));

    // Another program cuts the file short during a load: the load is all or nothing, of the file
    // as it was or, cut before the load took its length, as it is.
    const std::string cut = bytes.substr(0, bytes.size() * (data[0] >> kCutShift) / kCutSteps);
    MemoryFile cut_load_file(bytes);
    cut_load_file.ChangeAfterCalls(data[1] >> 1, cut);
    kevo::OptionState cut_loaded = CellsFrom(data + 2);
    kevo::LoadRecord cut_record;
    const kevo::PassResult cut_load =
        kevo::ReadOptions(cut_load_file, cut_loaded, &cut_record, chunk);
    kevo::OptionState of_cut = CellsFrom(data + 2);
    kevo::test::PlainLoad(kevo::test::PlainScan(cut), of_cut);
    const kevo::OptionState unchanged = CellsFrom(data + 2);
    const kevo::OptionState& should_be = !cut_load.ok()                  ? unchanged
                                         : cut_load_file.ChangePending() ? expected
                                                                         : of_cut;
    Require(cut_load.ok() || cut_load.status == kevo::PassStatus::ReadFailed);
    Require(cut_load.ok() || cut_record.HitCount() == 0);
    Require(SameCells(cut_loaded, should_be));

    // The save writes each value met with the digit its key's cells encode, and nothing else.
    const std::string saved = kevo::test::PlainSave(bytes, cells);
    MemoryFile save_file(bytes);
    kevo::LoadRecord save_record = record;
    Require(kevo::WriteOptions(save_file, cells, save_record, chunk).ok());
    Require(save_file.bytes() == saved);
    // A second save of the same file knows the digits the first wrote.
    MemoryFile again(saved);
    Require(kevo::WriteOptions(again, cells, save_record, chunk).ok() && again.bytes() == saved);

    // Another program cuts the file short part way through a save, after the call the header's
    // other bits pick: the save never grows the file back, only ever writes a digit over the value
    // the load read there, and reports success only where it wrote all it meant to.
    MemoryFile cut_file(bytes);
    cut_file.ChangeAfterCalls(1 + (data[1] >> 1), cut);
    kevo::LoadRecord cut_save_record = record;
    const kevo::PassResult cut_save = kevo::WriteOptions(cut_file, cells, cut_save_record, chunk);
    Require(cut_save.ok() || cut_save.status == kevo::PassStatus::FileChanged);
    const std::string& after = cut_file.bytes();
    if (cut_file.ChangePending()) {
        Require(cut_save.ok() && after == saved);
    } else {
        Require(after.size() == cut.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            Require(after[i] == cut[i] || (cut[i] == bytes[i] && after[i] == saved[i]));
        }
        Require(!cut_save.ok() || after == saved.substr(0, after.size()));
        Require(!cut_save.ok() || kevo::test::PlainSaveDigits(plain, cells).empty() ||
                kevo::test::PlainSaveDigits(plain, cells).rbegin()->first < after.size());
    }
    return 0;
}
