/*
 * Turns a pass's status and error code into one line of English. Explain starts with the fixed
 * words from Reason and adds the system's own reason only when there is one.
 */
#include "engine/pass_status.h"

namespace kevo {

std::string_view Reason(PassStatus status) {
    // No default: a status added later stops the build until it is given its words here.
    switch (status) {
        case PassStatus::Ok:
            return "done";
        case PassStatus::NotFound:
            return "no such file";
        case PassStatus::NotAFile:
            return "not a regular file";
        case PassStatus::AccessDenied:
            return "access denied";
        case PassStatus::InUse:
            return "in use by another program";
        case PassStatus::ReadFailed:
            return "reading failed";
        case PassStatus::WriteFailed:
            return "writing failed";
        case PassStatus::FileChanged:
            return "the file was changed by another program since it was opened; open it again";
    }
    // Reached only by a value that is no enumerator, since each case above returns.
    return "failed";
}

std::string Explain(PassStatus status, const std::error_code& error) {
    std::string text(Reason(status));
    // A zero code tests false, so the text then ends without a colon.
    if (error) {
        text += ": " + SystemReason(error);
    }
    return text;
}

}  // namespace kevo
