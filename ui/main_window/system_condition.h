#pragma once

#include <array>
#include <optional>
#include <system_error>

namespace kevo {

// The system's reasons that users meet, which the window tells in their language; any other it
// shows in the system's own words.
enum class SystemCondition {
    NoSuchFile,
    AccessDenied,
    ReadOnlyFileSystem,
    NoSpace,
    InUse,
    NotARegularFile,
    Folder,
    CutShort,  // another program made the file shorter during the pass
};

struct ErrcCondition {
    std::errc errc;
    SystemCondition condition;
};

// The portable conditions, which the POSIX systems' codes and the codes the program makes itself
// compare equal to.
inline constexpr auto kErrcConditions = std::to_array<ErrcCondition>({
    {std::errc::no_such_file_or_directory, SystemCondition::NoSuchFile},
    // A folder on the way is a file: the path leads nowhere.
    {std::errc::not_a_directory, SystemCondition::NoSuchFile},
    {std::errc::permission_denied, SystemCondition::AccessDenied},
    {std::errc::operation_not_permitted, SystemCondition::AccessDenied},
    {std::errc::read_only_file_system, SystemCondition::ReadOnlyFileSystem},
    {std::errc::no_space_on_device, SystemCondition::NoSpace},
    {std::errc::device_or_resource_busy, SystemCondition::InUse},
    {std::errc::text_file_busy, SystemCondition::InUse},
    // What a lock held by another save answers.
    {std::errc::resource_unavailable_try_again, SystemCondition::InUse},
    {std::errc::is_a_directory, SystemCondition::Folder},
});

inline std::optional<SystemCondition> errcCondition(const std::error_code& error) {
    for (const ErrcCondition& row : kErrcConditions) {
        if (error == row.errc) {
            return row.condition;
        }
    }
    return std::nullopt;
}

// The condition of one of the system's codes, or of one the program made from a portable
// condition; none for any other.
std::optional<SystemCondition> systemCondition(const std::error_code& error);

}  // namespace kevo
