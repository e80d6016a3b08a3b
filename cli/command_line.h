#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kevo::cli {

enum class Verb { Show, Set };

// One NAME=on|off of the set verb.
struct Change {
    std::size_t option;  // index into Options
    char value;          // kOn or kOff
};

// What the command line asks for, checked whole before any file is touched.
struct Request {
    Verb verb = Verb::Show;
    bool json = false;
    bool dry_run = false;
    std::vector<Change> changes;
    std::vector<std::string> files;
};

inline constexpr std::string_view kProgramName = "kevo-cli";

// How an option's value is written on the command line and in what the program prints.
inline constexpr std::string_view kOnWord = "on";
inline constexpr std::string_view kOffWord = "off";

// The exit statuses.
inline constexpr int kAllDone = 0;
inline constexpr int kSomeFileFailed = 1;
inline constexpr int kUsageError = 2;

// Reads the arguments (the program's name left out). A request to run, or, when the arguments
// asked for help or the version (written to `out`) or were wrong (said on `err`), the status to
// exit with at once.
std::variant<Request, int> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::ostream& out, std::ostream& err);

}  // namespace kevo::cli
