#include "cli/file_jobs.h"

#include "cli/file_names.h"
#include "engine/option_scanner.h"

namespace kevo::cli {

FileOutcome ShowFile(const std::string& file) {
    FileOutcome outcome;
    outcome.file = file;
    const PassResult load = ReadOptions(PathOf(file), outcome.cells);
    if (!load.ok()) {
        outcome.error = Explain(load.status, load.error);
        return outcome;
    }
    outcome.presence = PresenceOf(load);
    return outcome;
}

FileOutcome SetFile(const std::string& file, const std::vector<Change>& changes, bool dry_run) {
    FileOutcome outcome = ShowFile(file);
    if (!outcome.ok()) {
        return outcome;
    }
    for (const Change& change : changes) {
        const Option& option = Options[change.option];
        switch (outcome.presence[change.option]) {
            case Presence::Absent:
                outcome.absent.push_back(change.option);
                continue;
            case Presence::Unreadable:
                // The save only ever writes over a digit, so it could not make such an option
                // what was asked.
                outcome.error = std::string(option.name) +
                                ": the file holds its key but no value after it; nothing written";
                return outcome;
            case Presence::Held:
                break;
        }
        if (outcome.cells.Get(option.group, option.index) == change.value) {
            outcome.already.push_back(change.option);
        } else {
            outcome.cells.Set(option.group, option.index, change.value);
            outcome.changed.push_back(change.option);
        }
    }
    if (outcome.changed.empty() || dry_run) {
        return outcome;
    }
    const PassResult save = WriteOptions(PathOf(file), outcome.cells);
    if (!save.ok()) {
        outcome.error = "not saved: " + Explain(save.status, save.error);
        return outcome;
    }
    outcome.saved = true;
    return outcome;
}

}  // namespace kevo::cli
