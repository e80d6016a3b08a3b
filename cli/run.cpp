#include "cli/run.h"

#include <variant>

#include "cli/command_line.h"
#include "cli/file_jobs.h"
#include "cli/report.h"

namespace kevo::cli {

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto parsed = ParseCommandLine(arguments, out, err);
    if (const int* status = std::get_if<int>(&parsed)) {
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
    report.Finish();
    return status;
}

}  // namespace kevo::cli
