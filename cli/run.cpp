#include "cli/run.h"

#include <cerrno>
#include <ostream>
#include <system_error>
#include <variant>

#include "cli/command_line.h"
#include "cli/file_jobs.h"
#include "cli/report.h"
#include "engine/pass_status.h"

namespace kevo::cli {

namespace {

// What could not be written is lost, but the work was done as asked: the exit status tells.
int OutputLost(std::ostream& err, const std::error_code& failure) {
    err << kProgramName << ": the report could not be written: " << SystemReason(failure) << '\n';
    return kSomeFileFailed;
}

}  // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto parsed = ParseCommandLine(arguments, out, err);
    if (const int* status = std::get_if<int>(&parsed)) {
        // The help or the version, which goes where the report would.
        if (*status == kAllDone && !out.flush()) {
            return OutputLost(err,
                              std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
        }
        return *status;
    }
    const Request& request = std::get<Request>(parsed);
    Report report(request, out, err);
    int status = kAllDone;
    for (const std::string& file : request.files) {
        const FileOutcome outcome = request.verb == Verb::Set
                                        ? SetFile(file, request.changes, request.dry_run)
                                        : ShowFile(file);
        if (!outcome.ok()) {
            status = kSomeFileFailed;
        }
        report.Add(outcome);
    }
    if (const std::error_code failure = report.Finish()) {
        return OutputLost(err, failure);
    }
    return status;
}

}  // namespace kevo::cli
