#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string_view>

#include "long_path/long_path.h"

namespace kevo {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

bool TakenAsWritten(std::wstring_view path) {
    return path.starts_with(kLongPrefix) || path.starts_with(kDevicePrefix);
}

}  // namespace

// Every path gets the form, not only a long one: the system itself makes the full path of a plain
// one and opens that under the same prefix, so the result names the same file at every length,
// and every file call goes one way whatever the length. Where long paths would begin depends on
// the call (MAX_PATH for a file, 12 less for a folder) and, for a relative path, on the current
// folder.
std::wstring LongPath(const std::filesystem::path& path) {
    const std::wstring& given = path.native();
    if (TakenAsWritten(given)) {
        return given;
    }
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // The length without the closing NUL, or the room needed with it where there was too
        // little.
        const DWORD length =
            GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return given;
        }
        const bool fitted = length < full.size();
        full.resize(length);
        if (fitted) {
            break;
        }
    }
    if (TakenAsWritten(full)) {
        return full;
    }
    if (full.starts_with(kUncPrefix)) {
        return std::wstring(kLongUncPrefix) + full.substr(kUncPrefix.size());
    }
    return std::wstring(kLongPrefix) + full;
}

}  // namespace kevo
