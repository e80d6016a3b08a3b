#pragma once

#include <QString>

#include <system_error>

#include "engine/option_list.h"
#include "engine/pass_status.h"
#include "prefs/language.h"

namespace kevo {

// What went wrong, kept until the next successful open or save so that the path box can tell it
// in whichever language is chosen meanwhile.
struct Failure {
    enum class Action {
        Open,         // the load pass failed; nothing was loaded
        Save,         // the save pass failed; the file may hold none of the changes
        Preferences,  // the file was saved, but the last path and language were not recorded
    };

    Action action = Action::Open;
    PassStatus status = PassStatus::Ok;
    std::error_code error;
};

// One line for the path box's tool tip: what failed and why, with the system's own reason.
QString describeFailure(Language language, const Failure& failure);

// A few words for an empty path box.
QString failureHeadline(Language language, Failure::Action action);

// The tool tip of an option that the open file holds as given: why it cannot be changed, or
// nothing for an option the file holds.
QString presenceNote(Language language, Presence presence);

}  // namespace kevo
