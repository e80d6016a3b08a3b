// Makes the benchmark files and runs one pass over a file, for timing against other tools and for
// measuring peak memory from outside; and the two plain ways of only reading a file that the load
// pass is held against:
//   kevo_bench_tool generate FILE KEYS SIZE_MIB [KIND]  the file whose chain breaks after one key;
//                                                 KIND is mission (unless told), printable or bytes
//   kevo_bench_tool generate-repeated FILE SIZE_MIB  a key met every ten bytes to the end
//   kevo_bench_tool load FILE
//   kevo_bench_tool load-memory FILE               the same, also sampling the program's memory
//                                                  less the file's pages, which takes time
//   kevo_bench_tool save FILE                      loads, then saves every cell turned over, so
//                                                  every digit of a file of one value changes;
//                                                  reports the save's own time
//   kevo_bench_tool save-memory FILE               the same, also sampling the save's memory less
//                                                  the file's pages
//   kevo_bench_tool read FILE                      read() into a 256 KiB buffer to the end
//   kevo_bench_tool in-process FILE ROUNDS         the load pass and that read loop in turn in one
//                                                  process; the median of each, in microseconds
//   kevo_bench_tool touch FILE                     maps the file and reads every byte of it
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bench_file.h"
#include "engine/option_list.h"
#include "engine/option_scanner.h"

namespace {

constexpr int kMiBShift = 20;
constexpr std::size_t kReadBufferSize = std::size_t{256} << 10;
// The system copies into a buffer that starts on a page several times faster than into one that
// starts 16 bytes past a cache line, where the heap puts a block this large.
constexpr std::size_t kPageSize = 4096;
constexpr std::string_view kResidentField = "Rss:";
constexpr auto kSampleEvery = std::chrono::microseconds(200);

int Usage() {
    std::cerr << "usage: kevo_bench_tool generate FILE KEYS SIZE_MIB [mission|printable|bytes]\n"
                 "       kevo_bench_tool generate-repeated FILE SIZE_MIB\n"
                 "       kevo_bench_tool load FILE\n"
                 "       kevo_bench_tool load-memory FILE\n"
                 "       kevo_bench_tool save FILE\n"
                 "       kevo_bench_tool save-memory FILE\n"
                 "       kevo_bench_tool read FILE\n"
                 "       kevo_bench_tool in-process FILE ROUNDS\n"
                 "       kevo_bench_tool touch FILE\n";
    return EXIT_FAILURE;
}

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The program's resident memory less the pages of one file it maps, as the system counts them
// now: the Rss of every mapping in /proc/self/smaps but those of that file, read in one pass.
long ResidentKiBWithout(const std::filesystem::path& file) {
    const std::string name = " " + std::filesystem::absolute(file).lexically_normal().string();
    long resident = 0;
    bool of_file = false;
    std::ifstream maps("/proc/self/smaps");
    for (std::string line; std::getline(maps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line.front())) &&
            line.find(' ') < line.find(':')) {
            // A mapping's first line: its addresses and more, and last the file it maps, if any.
            of_file = line.ends_with(name);
        } else if (!of_file && line.starts_with(kResidentField)) {
            resident += std::stol(line.substr(kResidentField.size()));
        }
    }
    return resident;
}

// Runs the pass while a second thread samples the program's memory less the pages of the file
// that the save pass maps: the system counts those among the program's while a view of them is
// mapped, although they are the page cache's.
template <typename Pass>
kevo::PassResult RunSampled(Pass pass, const std::filesystem::path& file, long& own_peak_kib) {
    std::atomic<bool> done = false;
    own_peak_kib = ResidentKiBWithout(file);
    std::thread sampler([&] {
        while (!done) {
            own_peak_kib = std::max(own_peak_kib, ResidentKiBWithout(file));
            std::this_thread::sleep_for(kSampleEvery);
        }
    });
    const kevo::PassResult result = pass();
    done = true;
    sampler.join();
    return result;
}

int Report(const kevo::PassResult& result, std::optional<long> own_peak_kib) {
    if (!result.ok()) {
        std::cerr << "pass failed: " << result.error.message() << '\n';
        return EXIT_FAILURE;
    }
    std::uint64_t used = 0;
    for (const std::uint64_t count : result.values_used) {
        used += count;
    }
    std::cout << "keys met: " << result.HitCount() << "\nvalues used: " << used
              << "\npeak memory KiB: " << PeakMemoryKiB() << '\n';
    if (own_peak_kib) {
        std::cout << "peak memory without the file's pages KiB: " << *own_peak_kib << '\n';
    }
    return EXIT_SUCCESS;
}

int Failed(const char* what) {
    std::cerr << what << ": " << std::strerror(errno) << '\n';
    return EXIT_FAILURE;
}

// The fastest a reader that copies the file can go: one read() after another into one buffer.
// Returns the bytes read; none where the file could not be read.
std::optional<std::uint64_t> ReadAll(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    alignas(kPageSize) static unsigned char buffer[kReadBufferSize];
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, kReadBufferSize);
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(count);
    }
    ::close(fd);
    return total;
}

int ReadLoop(const char* path) {
    const std::optional<std::uint64_t> total = ReadAll(path);
    if (!total) {
        return Failed("read");
    }
    std::cout << "bytes: " << *total << '\n';
    return EXIT_SUCCESS;
}

// The load pass and the read loop in turn, `rounds` times each in this one process, so that
// neither the program's start nor its first touch of the page cache counts; prints the median
// time of each in microseconds.
int InProcess(const char* path, int rounds) {
    std::vector<double> load_us;
    std::vector<double> read_us;
    const auto time_us = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count();
    };
    for (int round = 0; round < rounds; ++round) {
        bool ok = true;
        load_us.push_back(time_us([&] {
            kevo::OptionState state;
            ok = kevo::ReadOptions(path, state).ok();
        }));
        read_us.push_back(time_us([&] { ok = ok && ReadAll(path).has_value(); }));
        if (!ok) {
            return Failed("load or read");
        }
    }
    const auto median = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    std::cout << "load us: " << median(load_us) << "\nread us: " << median(read_us) << '\n';
    return EXIT_SUCCESS;
}

// The fastest any reader can go: the file's pages mapped in, and every byte of them read once.
int TouchMapped(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Failed("open");
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return Failed("fstat");
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    std::uint64_t folded = 0;
    if (size != 0) {
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            return Failed("mmap");
        }
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            folded ^= word;
        }
        for (; i < size; ++i) {
            folded ^= bytes[i];
        }
        ::munmap(mapped, size);
    }
    ::close(fd);
    // Printed, so that the compiler cannot leave out the reading.
    std::cout << "bytes: " << size << "\nxor: " << folded << '\n';
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "generate" && (argc == 5 || argc == 6)) {
        const std::optional<kevo::bench::BenchKind> kind =
            argc == 6 ? kevo::bench::BenchKindNamed(argv[5]) : kevo::bench::BenchKind::Mission;
        if (!kind) {
            return Usage();
        }
        const std::uint64_t size = std::stoull(argv[4]) << kMiBShift;
        kevo::bench::WriteBenchFile(argv[2], size, *kind);
        kevo::bench::WriteKeysFile(argv[3]);
        return EXIT_SUCCESS;
    }
    if (command == "generate-repeated" && argc == 4) {
        kevo::bench::WriteRepeatedKeyFile(argv[2], std::stoull(argv[3]) << kMiBShift);
        return EXIT_SUCCESS;
    }
    if (command == "in-process" && argc == 4) {
        return InProcess(argv[2], std::max(1, std::atoi(argv[3])));
    }
    if (command == "read" && argc == 3) {
        return ReadLoop(argv[2]);
    }
    if (command == "touch" && argc == 3) {
        return TouchMapped(argv[2]);
    }
    kevo::OptionState state;
    if (command == "load" && argc == 3) {
        return Report(kevo::ReadOptions(argv[2], state), std::nullopt);
    }
    if ((command == "save" || command == "save-memory") && argc == 3) {
        kevo::LoadRecord loaded;
        if (const kevo::PassResult load = kevo::ReadOptions(argv[2], state, &loaded); !load.ok()) {
            return Report(load, std::nullopt);
        }
        for (const kevo::Option& option : kevo::Options) {
            state.Set(option.group, option.index,
                      state.Get(option.group, option.index) == kevo::kOn ? kevo::kOff : kevo::kOn);
        }
        std::cout << "load record bytes: " << loaded.Footprint() << '\n';
        const auto start = std::chrono::steady_clock::now();
        long own_peak_kib = 0;
        const kevo::PassResult result =
            command == "save"
                ? kevo::WriteOptions(argv[2], state, loaded)
                : RunSampled([&] { return kevo::WriteOptions(argv[2], state, loaded); }, argv[2],
                             own_peak_kib);
        std::cout << "save ms: "
                  << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count()
                  << '\n';
        return Report(result, command == "save" ? std::nullopt : std::optional(own_peak_kib));
    }
    if (command == "load-memory" && argc == 3) {
        long own_peak_kib = 0;
        const kevo::PassResult result =
            RunSampled([&] { return kevo::ReadOptions(argv[2], state); }, argv[2], own_peak_kib);
        return Report(result, own_peak_kib);
    }
    return Usage();
}
