#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace kevo {

// A path as the system's file calls take it, from Qt's text of it: UTF-16 with backslashes on
// Windows, the bytes of the local encoding elsewhere.
std::filesystem::path systemPath(const QString& path);

// The path of an existing file as line 3 of the preferences file records it, for the earlier
// versions and the other tools that read that line: the bytes of the local encoding, on Windows
// the system's 8-bit code page. Where the code page lacks a character of the path, its short
// (8.3) form where the volume keeps one; none where that too would lose a character, as the
// system would write '?' or a look-alike in its place, and the path would name no file.
std::optional<std::string> recordedPath(const QString& path);

}  // namespace kevo
