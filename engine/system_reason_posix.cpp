#include "engine/pass_status.h"

namespace kevo {

// The C library's messages are plain ASCII in the locale the program runs in.
std::string SystemReason(const std::error_code& error) {
    return error.message();
}

}  // namespace kevo
