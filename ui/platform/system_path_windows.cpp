#include <QDir>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "ui/platform/system_path.h"

namespace kevo {

namespace {

// The text in the system's 8-bit code page, where the code page has every character of it. A
// character it lacks comes out as '?' or as a look-alike ('e' for 'é'), so only bytes that read
// back as the same text hold it whole; that test serves every code page, UTF-8 included, which
// takes none of the flags that would tell otherwise.
std::optional<std::string> InCodePage(std::wstring_view wide) {
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    const int read_size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring read(static_cast<std::size_t>(std::max(read_size, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, read.data(), read_size);
    if (read != wide) {
        return std::nullopt;
    }
    return bytes;
}

// The short (8.3) form of an existing file's path, where its volume keeps short names; the path
// as it is where it keeps none.
std::optional<std::wstring> ShortForm(const std::wstring& path) {
    const DWORD room = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (room == 0) {
        return std::nullopt;
    }
    std::wstring short_form(room, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), short_form.data(), room);
    if (length == 0 || length >= room) {
        return std::nullopt;
    }
    short_form.resize(length);
    return short_form;
}

}  // namespace

std::filesystem::path systemPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}

std::optional<std::string> recordedPath(const QString& path) {
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    if (std::optional<std::string> bytes = InCodePage(wide)) {
        return bytes;
    }
    const std::optional<std::wstring> short_form = ShortForm(wide);
    return short_form ? InCodePage(*short_form) : std::nullopt;
}

}  // namespace kevo
