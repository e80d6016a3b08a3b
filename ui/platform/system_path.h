#pragma once

#include <QString>

#include <filesystem>

namespace kevo {

// A path as the system's file calls take it, from Qt's text of it: UTF-16 with backslashes on
// Windows, the bytes of the local encoding elsewhere.
std::filesystem::path systemPath(const QString& path);

}  // namespace kevo
