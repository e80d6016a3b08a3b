#pragma once

#include <filesystem>
#include <string_view>

namespace kevo {

enum class ReplaceResult {
    Replaced,
    CannotCreate,  // the folder took no new file; the old file, if any, is untouched
    Failed,        // writing, flushing or renaming failed; the old file, if any, is untouched
};

// The new file that ReplaceFile writes beside target before renaming it; a crash can leave it.
std::filesystem::path ReplacementFileFor(const std::filesystem::path& target);

// Writes bytes into a new file beside target, flushes it to the disk and renames it over target,
// so that a failure or a crash at any moment leaves either the old file or the new one whole.
ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kevo
