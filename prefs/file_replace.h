#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace kevo {

enum class ReplaceResult {
    Replaced,
    CannotCreate,  // the folder took no new file; the old file, if any, is untouched
    NotAFile,      // the name leads to a folder, a pipe, a device: nothing was made or touched
    Failed,        // writing, flushing or renaming failed; the old file, if any, is untouched
};

// Gives a name for the new file in the folder of `beside`, another one at each call; a name that
// turns out to be taken is passed over for the next.
using TempNameSource = std::function<std::filesystem::path(const std::filesystem::path& beside)>;

// A name nobody can guess beside the file: its own name, a dot, sixteen random hex digits, ".new".
std::filesystem::path FreshTempName(const std::filesystem::path& beside);

// Writes bytes into a new file beside target, flushes it to the disk and renames it over target,
// so that a failure or a crash at any moment leaves either the old file or the new one whole. The
// new file is created under a name that nothing holds yet, never through a link, so that
// another save at the same time or a planted link cannot touch it; it takes the old file's
// permissions. Where target is a symbolic link, the file it leads to is replaced and the link
// stays; where that is anything but a regular file, nothing is made.
ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                          const TempNameSource& temp_names = FreshTempName);

}  // namespace kevo
