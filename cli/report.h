#pragma once

#include <iosfwd>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/file_jobs.h"

namespace kevo::cli {

// Tells what was done with each file: for people as aligned text, file by file as each is done;
// for scripts as one JSON document, an array of one object per file, written at the end. Errors
// and warnings go to the error stream in both forms, each with the file's name.
//
// A JSON text is UTF-8. A file name that is not (possible on Linux) has each byte that breaks
// UTF-8 written as U+FFFD in "file", and its exact bytes in hexadecimal in "file_hex".
class Report {
public:
    Report(const Request& request, std::ostream& out, std::ostream& err);

    void Add(const FileOutcome& outcome);
    // Writes the JSON document.
    void Finish();

private:
    void WriteText(const FileOutcome& outcome);
    nlohmann::ordered_json JsonOf(const FileOutcome& outcome) const;
    void Warn(const FileOutcome& outcome);

    const Request& request_;
    std::ostream& out_;
    std::ostream& err_;
    bool first_ = true;
    nlohmann::ordered_json document_ = nlohmann::ordered_json::array();
};

}  // namespace kevo::cli
