#pragma once

#include <iosfwd>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/file_jobs.h"

namespace kevo::cli {

// Tells what was done with each file: for people as aligned text, file by file as each is done;
// for scripts as one JSON document, an array of one object per file, written at the end. Errors
// and warnings go to the error stream in both forms, each with the file's name.
//
// A JSON text is UTF-8. A file name that is not (possible on Linux) has each byte that breaks
// UTF-8 written as U+FFFD in "file", and its exact bytes in hexadecimal in "file_hex". In the text
// and on the error stream each byte of a control character in a name (C0, DEL, and C1 in UTF-8)
// is written as \xHH, so that no name can break a line or fake one.
class Report {
public:
    Report(const Request& request, std::ostream& out, std::ostream& err);

    void Add(const FileOutcome& outcome);
    // Writes the JSON document and flushes the report. Returns why the report could not be
    // written whole (a full disk, a closed output, a reader gone), or no error.
    std::error_code Finish();

private:
    void WriteText(const FileOutcome& outcome);
    nlohmann::ordered_json JsonOf(const FileOutcome& outcome) const;
    void Warn(const FileOutcome& outcome);
    void NoteOutputFailure();

    const Request& request_;
    std::ostream& out_;
    std::ostream& err_;
    bool first_ = true;
    std::error_code output_failure_;
    nlohmann::ordered_json document_ = nlohmann::ordered_json::array();
};

}  // namespace kevo::cli
