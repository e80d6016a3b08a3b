#pragma once

#include <filesystem>

namespace kevo::test {

// Whether this file opens for writing (without changing it). Root opens read-only files for
// writing on Linux, and so does every program that wine runs as root; a check that such a file
// refuses a write means nothing for them.
bool OpensForWriting(const std::filesystem::path& file);

// Whether a new file can be made in this folder (one is made and removed again).
bool TakesNewFiles(const std::filesystem::path& folder);

// Takes the right to add files away from everyone while the object lives: through the folder's
// mode on POSIX, through its access control list on Windows, where a folder's read-only
// attribute stops nobody.
class NoNewFilesIn {
public:
    explicit NoNewFilesIn(std::filesystem::path folder);
    ~NoNewFilesIn();
    NoNewFilesIn(const NoNewFilesIn&) = delete;
    NoNewFilesIn& operator=(const NoNewFilesIn&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace kevo::test
