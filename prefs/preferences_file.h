#pragma once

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

struct PreferencesLines {
    int count = 0;
    std::string path;      // line 3 as stored, empty when the file is shorter
    std::string language;  // line 7 as stored, empty when the file is shorter
};

// Reads the whole file by line number. A line ends at CR LF or at a lone CR; a lone LF belongs to
// the line and nothing is trimmed. No result when the file cannot be opened or read or has more
// than kMaxLineCount lines.
std::optional<PreferencesLines> ReadPreferencesFile(const std::filesystem::path& file);

// The seven lines, each ended by CR LF, with path on line 3 and language on line 7.
std::string FormatPreferencesFile(std::string_view path, std::string_view language);

}  // namespace kevo
