#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "cli/run.h"

namespace {

// A standard stream that the caller closed would lend its number to the next file opened, and
// the report would go into a mission file. Each closed one gets /dev/null opened the other way
// round: it keeps the number and still fails as a closed one does (a write gives EBADF).
void HoldClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is this one: those below it are open by now.
            ::open("/dev/null", (stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    HoldClosedStandardStreams();
    return kevo::cli::Run({argv + 1, argv + argc}, std::cout, std::cerr);
}
