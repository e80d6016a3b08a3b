// Makes the benchmark files and runs one load pass over a file, for timing against other tools
// and for measuring peak memory from outside:
//   kevo_bench_tool generate FILE KEYS SIZE_MIB
//   kevo_bench_tool load FILE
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
                 "       kevo_bench_tool load FILE\n";
    return EXIT_FAILURE;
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
    if (command == "load" && argc == 3) {
        kevo::OptionState state;
        const kevo::PassResult result = kevo::ReadOptions(argv[2], state);
        if (!result.ok()) {
            std::cerr << "load failed: " << result.error.message() << '\n';
            return EXIT_FAILURE;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::cout << "keys met: " << result.HitCount() << "\npeak memory KiB: " << usage.ru_maxrss
                  << '\n';
        return EXIT_SUCCESS;
    }
    return Usage();
}
