/*
 * Gives a test its own folder under the system's temporary directory, writes files of exact bytes
 * into it and removes it with the object. The destructor first restores owner permissions, so that
 * what a test made read-only does not block the removal.
 */
#include "temp_folder.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

namespace kevo::test {

namespace {

std::atomic<int> folders_made{0};

}  // namespace

TempFolder::TempFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // The process id keeps parallel test processes apart, the counter the folders of one process.
    path_ =
        base / ("kevo-engine-" + std::to_string(::getpid()) + "-" + std::to_string(folders_made++));
    // Process ids come round again, so a run that ended without its destructors may have left this
    // folder behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings buffered write errors out here, not in the stream's destructor, where they
    // would go unseen. A failed open is caught too.
    if (!out.flush()) {
        throw std::runtime_error("cannot write test file " + file.string());
    }
    return file;
}

}  // namespace kevo::test
