/*
 * Sorts the system's open errors into pass statuses and passes on the system's view alignment.
 */
#include "engine/random_access_file.h"

#include "engine/mapped_view.h"

namespace kevo {

PassStatus ClassifyOpenError(std::error_code error) {
    // not_a_directory means a parent in the path is no folder, so nothing can exist below it.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return PassStatus::NotFound;
    }
    if (error == std::errc::is_a_directory || error == std::errc::no_such_device_or_address ||
        error == std::errc::no_such_device) {
        return PassStatus::NotAFile;
    }
    return PassStatus::AccessDenied;
}

std::size_t RandomAccessFile::ViewAlignment() const {
    return SystemViewAlignment();
}

}  // namespace kevo
