#include <cstdlib>
#include <filesystem>

#include "prefs/preferences.h"

namespace kevo {

#ifdef _WIN32
std::filesystem::path UserConfigFolder() {
    // The wide variable keeps a user name outside the ANSI code page intact.
    wchar_t* app_data = nullptr;
    std::size_t size = 0;
    if (_wdupenv_s(&app_data, &size, L"APPDATA") != 0 || app_data == nullptr) {
        return {};
    }
    std::filesystem::path folder = app_data;
    std::free(app_data);
    if (folder.empty()) {
        return {};
    }
    return folder / L"KEVO";
}
#else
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
#endif

}  // namespace kevo
