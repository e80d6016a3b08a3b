#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>

#include "prefs/regular_file_reader.h"

namespace kevo {

bool ReadRegularFile(const std::filesystem::path& file,
                     const std::function<bool(std::string_view piece)>& take) {
    // O_NONBLOCK keeps a pipe from holding the open until a writer comes; it changes nothing for a
    // regular file.
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const auto piece = std::make_unique_for_overwrite<char[]>(kReadPieceSize);
    while (ok) {
        const ssize_t count = ::read(fd, piece.get(), kReadPieceSize);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        ok = take({piece.get(), static_cast<std::size_t>(count)});
    }
    ::close(fd);
    return ok;
}

}  // namespace kevo
