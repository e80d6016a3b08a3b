#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "engine/option_list.h"
#include "engine/option_table.h"

namespace kevo::cli {

// What was done with one file.
struct FileOutcome {
    std::string file;    // the argument that named it
    std::string error;   // why it failed; empty when it was done
    OptionState cells;   // the options as the file holds them, after any change
    OptionState loaded;  // the options as the file held them when it was loaded
    OptionPresence presence{};
    // The options the set verb named, each in one list (indexes into Options).
    std::vector<std::size_t> changed;
    std::vector<std::size_t> already;  // held with the value asked for
    std::vector<std::size_t> absent;   // not held by the file
    bool saved = false;

    bool ok() const { return error.empty(); }
};

// Loads the file.
FileOutcome ShowFile(const std::string& file);

// Loads the file, applies the changes to the options it holds and, when one changed something and
// this is no dry run, saves it in place, through the one open file the load read and under the
// lock it took. An option is already so where the save would leave its key's bytes as they are. A
// change to an option whose key the file holds with no value after it fails the file, and nothing
// is written.
FileOutcome SetFile(const std::string& file, const std::vector<Change>& changes, bool dry_run);

}  // namespace kevo::cli
