#include "testing/write_access.h"

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <sddl.h>
#endif

namespace kevo::test {

namespace {

constexpr char kProbeName[] = "kevo-write-probe";

#ifdef _WIN32
// Replaces the folder's access control list with this one, written in the security descriptor
// language; "P" keeps the parent's entries out.
void SetAccessList(const std::filesystem::path& folder, const wchar_t* descriptor) {
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                              &security, nullptr)) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "ConvertStringSecurityDescriptorToSecurityDescriptorW");
    }
    const BOOL set = SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, security);
    const DWORD error = GetLastError();
    LocalFree(security);
    if (!set) {
        throw std::system_error(static_cast<int>(error), std::system_category(),
                                "SetFileSecurityW");
    }
}

// Everyone may read and list the folder and what it holds, and nothing more.
constexpr const wchar_t* kEveryoneReads = L"D:P(A;OICI;FRFX;;;WD)";
// Everyone may do anything there.
constexpr const wchar_t* kEveryoneMayDoAll = L"D:P(A;OICI;FA;;;WD)";
#endif

}  // namespace

bool OpensForWriting(const std::filesystem::path& file) {
    // Appending moves no byte until something is written.
    return std::ofstream(file, std::ios::binary | std::ios::app).is_open();
}

bool TakesNewFiles(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / kProbeName;
    const bool made = std::ofstream(probe, std::ios::binary).is_open();
    std::error_code error;
    std::filesystem::remove(probe, error);
    return made;
}

#ifdef _WIN32
NoNewFilesIn::NoNewFilesIn(std::filesystem::path folder) : folder_(std::move(folder)) {
    SetAccessList(folder_, kEveryoneReads);
}

NoNewFilesIn::~NoNewFilesIn() {
    try {
        SetAccessList(folder_, kEveryoneMayDoAll);
    } catch (const std::system_error&) {
        // The folder stays behind in the temporary folder; nothing else is harmed.
    }
}
#else
NoNewFilesIn::NoNewFilesIn(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::permissions(folder_,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

NoNewFilesIn::~NoNewFilesIn() {
    std::error_code error;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
}
#endif

}  // namespace kevo::test
