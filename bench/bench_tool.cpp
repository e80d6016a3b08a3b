// Makes the benchmark files and runs one pass over a file, for timing against other tools and for
// measuring peak memory from outside:
//   kevo_bench_tool generate FILE KEYS SIZE_MIB    the file whose chain breaks after one key
//   kevo_bench_tool generate-repeated FILE SIZE_MIB  a key met every ten bytes to the end
//   kevo_bench_tool load FILE
//   kevo_bench_tool save FILE                      writes every cell as '0'
#include <sys/resource.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/bench_file.h"
#include "engine/option_scanner.h"

namespace {

constexpr int kMiBShift = 20;

int Usage() {
    std::cerr << "usage: kevo_bench_tool generate FILE KEYS SIZE_MIB\n"
                 "       kevo_bench_tool generate-repeated FILE SIZE_MIB\n"
                 "       kevo_bench_tool load FILE\n"
                 "       kevo_bench_tool save FILE\n";
    return EXIT_FAILURE;
}

int Report(const kevo::PassResult& result) {
    if (!result.ok()) {
        std::cerr << "pass failed: " << result.error.message() << '\n';
        return EXIT_FAILURE;
    }
    std::uint64_t used = 0;
    for (const std::uint64_t count : result.values_used) {
        used += count;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "keys met: " << result.HitCount() << "\nvalues used: " << used
              << "\npeak memory KiB: " << usage.ru_maxrss << '\n';
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 5) {
        const std::uint64_t size = std::stoull(argv[4]) << kMiBShift;
        kevo::bench::WriteBenchFile(argv[2], size);
        kevo::bench::WriteKeysFile(argv[3]);
        return EXIT_SUCCESS;
    }
    if (command == "generate-repeated" && argc == 4) {
        kevo::bench::WriteRepeatedKeyFile(argv[2], std::stoull(argv[3]) << kMiBShift);
        return EXIT_SUCCESS;
    }
    kevo::OptionState state;
    if (command == "load" && argc == 3) {
        return Report(kevo::ReadOptions(argv[2], state));
    }
    if (command == "save" && argc == 3) {
        return Report(kevo::WriteOptions(argv[2], state));
    }
    return Usage();
}
