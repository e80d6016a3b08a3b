#include "cli/pass_reasons.h"

namespace kevo::cli {

std::string_view ReasonFor(PassStatus status) {
    // No default: a status added to the engine must be given its words here, and the compiler
    // says so until it is.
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
            return "changed by another program during the save";
    }
    return "failed";
}

std::string Explain(PassStatus status, const std::error_code& error) {
    std::string text(ReasonFor(status));
    if (error) {
        text += ": " + error.message();
    }
    return text;
}

}  // namespace kevo::cli
