#pragma once

#include <system_error>

namespace kevo {

// The error of the system call that just failed: errno, or on Windows GetLastError().
std::error_code LastError();

}  // namespace kevo
