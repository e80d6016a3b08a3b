#include <windows.h>

#include <filesystem>
#include <string>

#include "prefs/preferences.h"

namespace kevo {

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

}  // namespace kevo
