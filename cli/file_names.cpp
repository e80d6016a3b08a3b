#include "cli/file_names.h"

#include <nlohmann/json.hpp>

namespace kevo::cli {

std::filesystem::path PathOf(const std::string& argument) {
#ifdef _WIN32
    // A char string would be read in the process's code page; the argument is UTF-8.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(argument.data()), argument.size()));
#else
    return std::filesystem::path(argument);
#endif
}

bool IsUtf8(std::string_view bytes) {
    // The JSON library checks UTF-8 as it writes a string; its strict mode refuses anything else.
    try {
        (void)nlohmann::json(bytes).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

}  // namespace kevo::cli
