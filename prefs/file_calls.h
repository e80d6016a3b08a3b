#pragma once

// The few file calls of ReplaceFile that the standard library lacks, one half per platform: it can
// neither create a file exclusively, flush one to the disk, nor tell a folder that refuses new
// files from a failed write.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kevo::file_calls {

// The new file, opened for writing; none when its name was taken or the folder refused it.
struct NewFile {
    std::intptr_t handle = -1;
    bool name_taken = false;
};

// The file that the path leads to once every link is followed; none where the links cannot be
// followed to an end.
std::optional<std::filesystem::path> FinalFile(const std::filesystem::path& target);
// Whether something other than a regular file holds the final name. A rename over it would put
// a file in place of a pipe or a device node (as root, one of the system's own, where a link
// leads into /dev), and a folder takes no rename at all.
bool HoldsOtherThanAFile(const std::filesystem::path& final_file);
// Creates the file where nothing holds its name, never through a link.
NewFile CreateExclusive(const std::filesystem::path& file);
bool WriteAll(std::intptr_t handle, std::string_view bytes);
bool FlushToDisk(std::intptr_t handle);
bool Close(std::intptr_t handle);
// Gives the new file the old one's permissions; without an old file it keeps the defaults.
bool TakePermissions(std::intptr_t handle, const std::filesystem::path& old_file);
// One rename puts the new file in place of the old one.
bool MoveOver(const std::filesystem::path& temp, const std::filesystem::path& target);
// Removes the new file after a failed save; what fails is left for the next save to pass over.
void Remove(const std::filesystem::path& temp);
// Puts the folder's entries on the disk where the system lets a program do so.
void FlushFolder(const std::filesystem::path& folder);

}  // namespace kevo::file_calls
