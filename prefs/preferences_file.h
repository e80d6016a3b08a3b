#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kevo {

// The lines of the preferences file that carry something; the others are labels for a human
// reader and are never interpreted.
inline constexpr int kPathLine = 3;
inline constexpr int kLanguageLine = 7;

// Lines are counted in a signed 16-bit number, as the file has always been read: a file with one
// line more is refused as a whole.
inline constexpr int kMaxLineCount = 32767;

// The longest path Windows takes; a longer line 3 is no path.
inline constexpr std::size_t kMaxPathLength = 32767;

struct PreferencesLines {
    int count = 0;
    // Lines 3 and 7 as stored, empty when the file is shorter; a line longer than kMaxPathLength
    // is kept only up to one byte more, which tells that it is too long.
    std::string path;
    std::string language;
};

// Reads the whole file by line number. A line ends at CR LF or at a lone CR; a lone LF belongs to
// the line and nothing is trimmed. No result when the path names no regular file (a pipe or a
// device is never waited on), when reading fails, or when the file has more than kMaxLineCount
// lines.
std::optional<PreferencesLines> ReadPreferencesFile(const std::filesystem::path& file);

// The seven lines, each ended by CR LF, with path on line 3 and language on line 7.
std::string FormatPreferencesFile(std::string_view path, std::string_view language);

}  // namespace kevo
