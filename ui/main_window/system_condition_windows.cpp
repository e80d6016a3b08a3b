/*
 * Tells a code's condition by its category first: one of the system category is looked up by
 * number in a table of Windows codes, any other goes to the portable conditions.
 */
#include <windows.h>

#include "ui/main_window/system_condition.h"

namespace kevo {

namespace {

struct WindowsCondition {
    DWORD code;
    SystemCondition condition;
};

// This C++ library compares none of Windows' own codes equal to a portable condition.
constexpr auto kWindowsConditions = std::to_array<WindowsCondition>({
    {ERROR_FILE_NOT_FOUND, SystemCondition::NoSuchFile},
    {ERROR_PATH_NOT_FOUND, SystemCondition::NoSuchFile},
    {ERROR_INVALID_DRIVE, SystemCondition::NoSuchFile},
    {ERROR_ACCESS_DENIED, SystemCondition::AccessDenied},
    {ERROR_WRITE_PROTECT, SystemCondition::ReadOnlyFileSystem},
    {ERROR_SHARING_VIOLATION, SystemCondition::InUse},
    {ERROR_LOCK_VIOLATION, SystemCondition::InUse},
    {ERROR_USER_MAPPED_FILE, SystemCondition::InUse},
    {ERROR_HANDLE_DISK_FULL, SystemCondition::NoSpace},
    {ERROR_DISK_FULL, SystemCondition::NoSpace},
});

}  // namespace

std::optional<SystemCondition> systemCondition(const std::error_code& error) {
    // A number has meaning only within its category: 5 is ERROR_ACCESS_DENIED here, but an
    // input/output error among the errno values.
    if (error.category() != std::system_category()) {
        return errcCondition(error);
    }
    for (const WindowsCondition& row : kWindowsConditions) {
        if (static_cast<DWORD>(error.value()) == row.code) {
            return row.condition;
        }
    }
    // A system code outside the table ends here, without trying the portable conditions.
    return std::nullopt;
}

}  // namespace kevo
