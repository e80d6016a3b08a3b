#include "cli/file_jobs.h"

#include <optional>

#include "cli/file_names.h"
#include "engine/option_scanner.h"
#include "engine/random_access_file.h"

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
    FileOutcome outcome;
    outcome.file = file;
    // The load and the save go through one open file, held for writing from the start, so no
    // other save comes between them.
    OpenedFile opened =
        RandomAccessFile::Open(PathOf(file), dry_run ? AccessMode::Read : AccessMode::ReadWrite);
    // A file that refuses writing is still read, to tell what a save would change.
    std::optional<OpenedFile> refused;
    if (!opened.file && opened.status == PassStatus::AccessDenied) {
        refused = std::move(opened);
        opened = RandomAccessFile::Open(PathOf(file), AccessMode::Read);
    }
    if (!opened.file) {
        outcome.error = Explain(opened.status, opened.error);
        return outcome;
    }
    LoadRecord record;
    const PassResult load = ReadOptions(*opened.file, outcome.cells, &record);
    if (!load.ok()) {
        outcome.error = Explain(load.status, load.error);
        return outcome;
    }
    outcome.presence = PresenceOf(load);
    outcome.loaded = outcome.cells;
    const OptionState& loaded = outcome.loaded;
    for (const Change& change : changes) {
        const Option& option = Options[change.option];
        switch (outcome.presence[change.option]) {
            case Presence::Absent:
                outcome.absent.push_back(change.option);
                continue;
            case Presence::Unreadable:
                // The save only ever writes over a value its key can take, so it could not make
                // such an option what was asked.
                outcome.error = std::string(option.name) +
                                ": the file holds its key but no value after it; nothing written";
                return outcome;
            case Presence::Held:
                break;
        }
        // Already so where the save, asked for this option alone, would leave the file's bytes
        // as they are.
        OptionState asked = loaded;
        asked.Set(option.group, option.index, change.value);
        outcome.cells.Set(option.group, option.index, change.value);
        if (SaveKeepsKey(record, asked, static_cast<int>(KeyRowOf(option)))) {
            outcome.already.push_back(change.option);
        } else {
            outcome.changed.push_back(change.option);
        }
    }
    if (outcome.changed.empty() || dry_run) {
        return outcome;
    }
    if (refused) {
        outcome.error = "not saved: " + Explain(refused->status, refused->error);
        return outcome;
    }
    const PassResult save = WriteOptions(*opened.file, outcome.cells, record);
    if (!save.ok()) {
        outcome.error = "not saved: " + Explain(save.status, save.error);
        return outcome;
    }
    outcome.saved = true;
    return outcome;
}

}  // namespace kevo::cli
