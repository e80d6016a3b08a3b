#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

#include "prefs/preferences.h"

namespace kevo {

#ifdef _WIN32
std::filesystem::path UserConfigFolder() {
    // The wide variable keeps a user name outside the ANSI code page intact. The size asked
    // for includes the closing NUL; the length copied does not.
    constexpr const wchar_t* kName = L"APPDATA";
    const DWORD size = GetEnvironmentVariableW(kName, nullptr, 0);
    if (size <= 1) {
        return {};
    }
    std::wstring app_data(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(kName, app_data.data(), size);
    if (length == 0 || length >= size) {
        return {};
    }
    app_data.resize(length);
    return std::filesystem::path(app_data) / L"KEVO";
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
