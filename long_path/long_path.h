#pragma once

// Windows opens a plain path only up to MAX_PATH characters, unless the user has switched long
// paths on in the registry (the programs' manifests ask for them, which is not enough alone). A
// path in the \\?\ form opens at any length, but the system takes it as written: no '/' becomes
// '\', no "." or ".." is resolved. Only the Windows halves of the file calls use this.

#include <filesystem>
#include <string>

namespace kevo {

// The path in the \\?\ form, made from its full path as the system resolves it (against the
// current folder, '/' read as '\', "." and ".." taken out, trailing dots and blanks dropped):
// \\?\C:\folder\file, or \\?\UNC\server\share\file for \\server\share\file. A path already in
// the \\?\ or \\.\ form, one the system turns into a device's (NUL), and one it cannot resolve
// (the empty path) come back as they are, for the system to answer as it would.
std::wstring LongPath(const std::filesystem::path& path);

}  // namespace kevo
