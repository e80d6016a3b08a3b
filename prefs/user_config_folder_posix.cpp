#include <cstdlib>
#include <filesystem>

#include "prefs/preferences.h"

namespace kevo {

namespace {

// The XDG base directory rules: a relative or empty value is ignored as if unset.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path folder = value;
    return folder.is_absolute() ? folder : std::filesystem::path{};
}

}  // namespace

std::filesystem::path UserConfigFolder() {
    std::filesystem::path base = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) {
            return {};
        }
        base = home / ".config";
    }
    return base / "kevo";
}

}  // namespace kevo
