#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kevo::cli {

// A file named on the command line arrives as bytes: on Windows the UTF-8 form of the wide
// argument, elsewhere exactly the bytes the system handed over, which need not be UTF-8.

// The path that opens the file the argument names.
std::filesystem::path PathOf(const std::string& argument);

// Whether the bytes are UTF-8; a name that is not still prints as its bytes, and its JSON form
// says what they are (see the report).
bool IsUtf8(std::string_view bytes);

// The bytes as lower-case hexadecimal digits, two per byte.
std::string Hex(std::string_view bytes);

}  // namespace kevo::cli
