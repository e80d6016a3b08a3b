#include <cerrno>

#include "engine/last_error.h"
#include "engine/pass_status.h"

namespace kevo {

// The C library's messages are plain ASCII in the locale the program runs in.
std::string SystemReason(const std::error_code& error) {
    return error.message();
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

}  // namespace kevo
