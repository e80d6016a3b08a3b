#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace kevo {

enum class PassStatus {
    Ok,
    NotFound,      // the path names no file
    NotAFile,      // the path names a folder or another non-regular file
    AccessDenied,  // the file exists but cannot be opened as the pass needs
    InUse,         // another save of the file runs, or another program holds it for writing
    ReadFailed,    // reading the file failed part way
    WriteFailed,   // a write, flush, sync or close failed
    FileChanged,   // another program changed the file since it was loaded; nothing more was written
};

// What a status means, in English: kevo-cli prints it, and the window shows it beside its Russian
// and Ukrainian.
std::string_view Reason(PassStatus status);

// The system's own reason for an error, as UTF-8 text whatever the system's code page.
std::string SystemReason(const std::error_code& error);

// The status's reason followed by the system's, as "access denied: Permission denied".
std::string Explain(PassStatus status, const std::error_code& error);

}  // namespace kevo
