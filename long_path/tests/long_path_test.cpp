#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "long_path/long_path.h"
#include "testing/named_rows.h"

namespace kevo {
namespace {

using test::PrintTo;

// Past MAX_PATH, in folders no longer than a name may be.
const std::wstring kLongFolders = std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b');

struct LongPathRow {
    std::string name;
    std::wstring given;
    std::wstring expected;
};

// Relative rows count from C:\Windows\System32, the current folder while the rows run.
std::vector<LongPathRow> LongPathRows() {
    return {
        {"ShortDrivePath", L"C:\\Games\\m.mis", L"\\\\?\\C:\\Games\\m.mis"},
        {"LongDrivePath", L"C:\\" + kLongFolders + L"\\m.mis",
         L"\\\\?\\C:\\" + kLongFolders + L"\\m.mis"},
        {"ForwardSlashes", L"C:/Games/Missions/m.mis", L"\\\\?\\C:\\Games\\Missions\\m.mis"},
        {"DotsAndDoubleSlashes", L"C:\\Games\\Old\\..\\.\\Missions\\\\m.mis",
         L"\\\\?\\C:\\Games\\Missions\\m.mis"},
        {"LongWithDotDot", L"C:/" + kLongFolders + L"/c/../m.mis",
         L"\\\\?\\C:\\" + kLongFolders + L"\\m.mis"},
        // The system drops them from a plain path; in the long form they would stay in the name.
        {"TrailingDotsAndBlanks", L"C:\\Games\\m.mis. .", L"\\\\?\\C:\\Games\\m.mis"},
        {"Relative", L"Night\\m.mis", L"\\\\?\\C:\\Windows\\System32\\Night\\m.mis"},
        {"RelativeUp", L"..\\Tracks\\t.trk", L"\\\\?\\C:\\Windows\\Tracks\\t.trk"},
        {"DriveRoot", L"\\Games\\m.mis", L"\\\\?\\C:\\Games\\m.mis"},
        {"Unc", L"\\\\server\\share\\Missions\\m.mis",
         L"\\\\?\\UNC\\server\\share\\Missions\\m.mis"},
        {"UncForwardSlashes", L"//server/share/Missions/../m.mis",
         L"\\\\?\\UNC\\server\\share\\m.mis"},
        {"LongUnc", L"\\\\server\\share\\" + kLongFolders + L"\\m.mis",
         L"\\\\?\\UNC\\server\\share\\" + kLongFolders + L"\\m.mis"},
        // The system takes these as written, dots and all.
        {"AlreadyLong", L"\\\\?\\C:\\Games\\..\\m.mis", L"\\\\?\\C:\\Games\\..\\m.mis"},
        {"AlreadyLongUnc", L"\\\\?\\UNC\\server\\share\\m.mis",
         L"\\\\?\\UNC\\server\\share\\m.mis"},
        {"DeviceNamespace", L"\\\\.\\pipe\\kevo", L"\\\\.\\pipe\\kevo"},
        {"DeviceName", L"C:\\Games\\NUL", L"\\\\.\\NUL"},
        // Refused by the system as it is, with the system's own reason.
        {"Empty", L"", L""},
    };
}

class LongPathTest : public ::testing::TestWithParam<LongPathRow> {
protected:
    // A folder every Windows has; the system keeps the name as it was set, letter case and all.
    void SetUp() override {
        previous_.resize(MAX_PATH);
        previous_.resize(GetCurrentDirectoryW(MAX_PATH, previous_.data()));
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Windows\\System32"));
    }
    void TearDown() override { SetCurrentDirectoryW(previous_.c_str()); }

private:
    std::wstring previous_;
};

TEST_P(LongPathTest, GivesTheFullPathInTheLongForm) {
    const LongPathRow& row = GetParam();
    EXPECT_EQ(LongPath(row.given), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, LongPathTest, ::testing::ValuesIn(LongPathRows()), test::RowName());

}  // namespace
}  // namespace kevo
