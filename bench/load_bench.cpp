// The load pass over a large generated file whose chain breaks after the first key, so the scan
// runs to the end of the file; and the load and save passes over a file of the same size that
// meets a key every ten bytes. Extra flags, taken before Google Benchmark's own:
//   --kevo_size_mib=N   size of the generated files (256 unless told)
//   --kevo_dir=DIR      where to put them and the keys file for ripgrep, and keep them there;
//                       unless told, a temporary folder that is removed at the end
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/bench_file.h"
#include "engine/chain_scanner.h"
#include "engine/option_scanner.h"
#include "engine/random_access_file.h"

namespace {

constexpr std::uint64_t kDefaultSizeMiB = 256;
constexpr int kMiBShift = 20;
constexpr double kKiBPerMiB = 1024;
constexpr std::string_view kSizeFlag = "--kevo_size_mib=";
constexpr std::string_view kDirFlag = "--kevo_dir=";

std::filesystem::path bench_file;
std::filesystem::path repeated_key_file;
std::uint64_t bench_size = 0;

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / kKiBPerMiB;
}

void ReportPass(benchmark::State& state, std::uint64_t hits) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench_size));
    state.counters["keys_met"] = static_cast<double>(hits);
    state.counters["peak_memory_MiB"] = PeakMemoryMiB();
}

void LoadPass(benchmark::State& state, const std::filesystem::path& file) {
    std::uint64_t hits = 0;
    for (auto _ : state) {
        kevo::OptionState cells;
        const kevo::PassResult result = kevo::ReadOptions(file, cells);
        if (!result.ok()) {
            state.SkipWithError(result.error.message().c_str());
            return;
        }
        hits = result.HitCount();
    }
    ReportPass(state, hits);
}

void BM_LoadPass(benchmark::State& state) {
    LoadPass(state, bench_file);
}
BENCHMARK(BM_LoadPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepeatedKeyLoadPass(benchmark::State& state) {
    LoadPass(state, repeated_key_file);
}
BENCHMARK(BM_RepeatedKeyLoadPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every save turns all cells over, so each of the file's digits is written every time, and the
// new digits go to the disk before the pass returns. One load tells the save what the file holds,
// and each save keeps that up to date.
void BM_RepeatedKeySavePass(benchmark::State& state) {
    kevo::OptionState cells;
    kevo::LoadRecord loaded;
    if (const kevo::PassResult load = kevo::ReadOptions(repeated_key_file, cells, &loaded);
        !load.ok()) {
        state.SkipWithError(load.error.message().c_str());
        return;
    }
    std::uint64_t hits = 0;
    char value = cells.Get(kevo::OptionGroup::PlaneFlags, 0);
    for (auto _ : state) {
        state.PauseTiming();
        value = value == kevo::kOn ? kevo::kOff : kevo::kOn;
        for (kevo::OptionGroup group :
             {kevo::OptionGroup::ViewFlags, kevo::OptionGroup::PlaneFlags}) {
            for (int i = 0; i < kevo::OptionState::CellCount(group); ++i) {
                cells.Set(group, i, value);
            }
        }
        state.ResumeTiming();
        const kevo::PassResult result = kevo::WriteOptions(repeated_key_file, cells, loaded);
        if (!result.ok()) {
            state.SkipWithError(result.error.message().c_str());
            return;
        }
        hits = result.HitCount();
    }
    ReportPass(state, hits);
}
BENCHMARK(BM_RepeatedKeySavePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search method a benchmark's first argument names; none, and the benchmark skipped, where
// this processor lacks it.
std::optional<kevo::SearchMethod> MethodOf(benchmark::State& state) {
    const auto method = static_cast<kevo::SearchMethod>(state.range(0));
    if (!kevo::KeyFinder::Supported(method)) {
        state.SkipWithError("search method not supported here");
        return std::nullopt;
    }
    return method;
}

// The bench file, open for reading; none, and the benchmark skipped with the reason, where it
// cannot be opened.
std::unique_ptr<kevo::RandomAccessFile> OpenBenchFile(benchmark::State& state) {
    kevo::OpenedFile opened = kevo::RandomAccessFile::Open(bench_file, kevo::AccessMode::Read);
    if (!opened.file) {
        state.SkipWithError(opened.error.message().c_str());
    }
    return std::move(opened.file);
}

// The scan alone, per search method and chunk size, to choose the defaults.
void BM_Scan(benchmark::State& state) {
    const std::optional<kevo::SearchMethod> method = MethodOf(state);
    if (!method) {
        return;
    }
    const auto chunk = static_cast<std::size_t>(state.range(1));
    kevo::ChainScanner scanner(chunk, *method);
    for (auto _ : state) {
        const std::unique_ptr<kevo::RandomAccessFile> file = OpenBenchFile(state);
        if (!file) {
            return;
        }
        std::uint64_t hits = 0;
        const std::error_code error = scanner.Scan(*file, [&](const kevo::ChainHit&) {
            ++hits;
            return true;
        });
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench_size));
}
BENCHMARK(BM_Scan)
    ->ArgNames({"method", "chunk"})
    ->ArgsProduct({{static_cast<int>(kevo::SearchMethod::Horspool),
                    static_cast<int>(kevo::SearchMethod::Avx2),
                    static_cast<int>(kevo::SearchMethod::Avx512)},
                   {64 << 10, 256 << 10, 1 << 20, 4 << 20}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one chunk of the load costs, in its two parts, on a chunk of the mission-like file that
// holds no key of the width the load looks for after its first key: the system's copy of the
// chunk out of the page cache, and the search of that chunk for the keys of that width (a chunk
// already in the processor's cache, as the copy leaves it). Beside the copy, the search is the
// load's own share of its time.
constexpr std::uint64_t kChunkFrom = std::uint64_t{1} << kMiBShift;

void BM_ChunkCopy(benchmark::State& state) {
    const std::unique_ptr<kevo::RandomAccessFile> file = OpenBenchFile(state);
    if (!file) {
        return;
    }
    std::vector<char> chunk(kevo::ChainScanner::kDefaultChunkSize);
    for (auto _ : state) {
        const kevo::IoResult read = file->ReadAt(kChunkFrom, chunk);
        benchmark::DoNotOptimize(read);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_ChunkCopy)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ChunkSearch(benchmark::State& state) {
    const std::optional<kevo::SearchMethod> method = MethodOf(state);
    const std::unique_ptr<kevo::RandomAccessFile> file = method ? OpenBenchFile(state) : nullptr;
    if (!file) {
        return;
    }
    // The width after the first key: "Immortal" is followed by a key as long as the second.
    const int width = kevo::OptionKeys.front().next_width;
    const kevo::KeyFinder finder(width, *method);
    std::vector<char> chunk(kevo::ChainScanner::kDefaultChunkSize +
                            static_cast<std::size_t>(width));
    if (file->ReadAt(kChunkFrom, chunk).count != chunk.size()) {
        state.SkipWithError("the file is too short for a chunk past its first MiB");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.Find(chunk.data(), kevo::ChainScanner::kDefaultChunkSize));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kevo::ChainScanner::kDefaultChunkSize));
}
BENCHMARK(BM_ChunkSearch)
    ->ArgName("method")
    ->DenseRange(static_cast<int>(kevo::SearchMethod::Horspool),
                 static_cast<int>(kevo::SearchMethod::Avx512))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t size_mib = kDefaultSizeMiB;
    std::filesystem::path dir;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(kSizeFlag)) {
            size_mib = std::stoull(std::string(arg.substr(kSizeFlag.size())));
        } else if (arg.starts_with(kDirFlag)) {
            dir = arg.substr(kDirFlag.size());
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) {
        return 1;
    }
    const bool keep = !dir.empty();
    const std::filesystem::path folder = keep ? dir
                                              : std::filesystem::temp_directory_path() /
                                                    ("kevo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    bench_file = folder / "bench.mis";
    repeated_key_file = folder / "repeated.mis";
    bench_size = size_mib << kMiBShift;
    kevo::bench::WriteBenchFile(bench_file, bench_size);
    kevo::bench::WriteRepeatedKeyFile(repeated_key_file, bench_size);
    kevo::bench::WriteKeysFile(folder / "keys.txt");
    std::cerr << "file " << bench_file.string() << ", repeated keys " << repeated_key_file.string()
              << ", keys " << (folder / "keys.txt").string() << '\n';
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!keep) {
        std::filesystem::remove_all(folder);
    }
    return 0;
}
