#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "engine/pass_status.h"

namespace kevo::cli {

// What a pass's status means, in words for the people who read the program's errors.
std::string_view ReasonFor(PassStatus status);

// The reason followed by the system's own, as "access denied: Permission denied".
std::string Explain(PassStatus status, const std::error_code& error);

}  // namespace kevo::cli
