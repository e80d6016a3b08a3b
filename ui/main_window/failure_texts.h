#pragma once

#include <QString>
#include <QStringList>

#include <system_error>

#include "engine/option_list.h"
#include "engine/pass_status.h"
#include "prefs/language.h"

namespace kevo {

// What went wrong, kept until the next successful open or save so that the path box can tell it
// in whichever language is chosen meanwhile.
struct Failure {
    enum class Action {
        Open,          // the load pass failed; nothing was loaded
        Save,          // the save pass failed; the file may hold none of the changes
        Preferences,   // the file was saved, but the last path and language were not recorded
        SeveralFiles,  // several files came at once, by a drop or a start; none was opened
    };

    Action action = Action::Open;
    PassStatus status = PassStatus::Ok;
    std::error_code error;
    // As the window shows paths: the file that failed to open or to be saved, the file that was
    // saved without its preferences, or every file that came at once.
    QStringList files;
};

// A few words for the path box, naming the file: "Файл не сохранён: нет доступа · a.mis".
QString failureSummary(Language language, const Failure& failure);

// Everything the window knows of the failure, for the path box's tool tip: what failed, the
// pass's reason and the system's, then the files concerned, one a line.
QString describeFailure(Language language, const Failure& failure);

// What failed, without the why.
QString failureHeadline(Language language, Failure::Action action);

// The pass's reason: the engine's own in English, beside its Russian and Ukrainian.
QString statusReason(Language language, PassStatus status);

// The system's reason: in the language for the reasons users meet, else the system's own text.
QString systemReason(Language language, const std::error_code& error);

// The path box's confirmation of a save that worked.
QString savedConfirmation(Language language);

// A line of the tool tip after a failed open: the file that was open stays open.
QString stillOpenNote(Language language, const QString& path);

// The tool tip of an option that the open file holds as given: why it cannot be changed, or
// nothing for an option the file holds.
QString presenceNote(Language language, Presence presence);

}  // namespace kevo
