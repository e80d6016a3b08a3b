#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kevo {

// The bytes handed to `take` at most at a time.
inline constexpr std::size_t kReadPieceSize = std::size_t{64} << 10;

// Hands the bytes of a regular file to `take`, piece by piece, in order, and returns whether all
// of them were read and taken. Anything that is no regular file (a folder, a pipe, a device, also
// through a symbolic link) counts as no file and is never waited on: the answer is false at once.
// Reading ends early, with false, when `take` returns false.
bool ReadRegularFile(const std::filesystem::path& file,
                     const std::function<bool(std::string_view piece)>& take);

}  // namespace kevo
