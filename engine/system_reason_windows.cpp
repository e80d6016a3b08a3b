#include <windows.h>

#include <memory>

#include "engine/last_error.h"
#include "engine/pass_status.h"

namespace kevo {

namespace {

std::string Utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    }
    return utf8;
}

}  // namespace

// The narrow messages come in the system's 8-bit code page (cp1251 on a Russian system), which
// UTF-8 output would garble: the system's reasons are taken as wide text instead.
std::string SystemReason(const std::error_code& error) {
    if (error.category() != std::system_category()) {
        return error.message();
    }
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0,
        nullptr);
    if (length == 0 || text == nullptr) {
        return "system error " + std::to_string(error.value());
    }
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
    int end = static_cast<int>(length);
    // The system's messages end in a full stop and a line break.
    while (end > 0 && (text[end - 1] == L'\r' || text[end - 1] == L'\n' || text[end - 1] == L' ' ||
                       text[end - 1] == L'.')) {
        --end;
    }
    return Utf8(text, end);
}

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace kevo
