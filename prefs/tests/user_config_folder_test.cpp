/*
 * Runs UserConfigFolder under a table of environments and compares each returned path with the
 * expected one. The platform picks one of two halves at compile time, each with its own row type,
 * table, fixture and test. The fixture saves the real variables before a case and puts them back
 * afterwards, since the environment belongs to the whole process and outlives the case. The test
 * sets the variables from its row before the call, because UserConfigFolder reads them afresh each
 * time.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "prefs/preferences.h"
#include "testing/named_rows.h"

namespace kevo {
namespace {

using test::PrintTo;

#ifdef _WIN32
// On Windows the folder comes from APPDATA, read as wide characters so that a user name outside
// the ANSI code page stays whole.
struct AppDataRow {
    const char* name;
    const wchar_t* app_data;  // nullptr: unset
    const wchar_t* expected;
};

const AppDataRow kAppDataRows[] = {
    {"AppDataSet", L"C:\\Users\\u\\AppData\\Roaming", L"C:\\Users\\u\\AppData\\Roaming\\KEVO"},
    {"UserNameOutsideTheCodePage",
     L"C:\\Users\\\u041f\u0438\u043b\u043e\u0442 \u03b1\\AppData\\Roaming",
     L"C:\\Users\\\u041f\u0438\u043b\u043e\u0442 \u03b1\\AppData\\Roaming\\KEVO"},
    {"AppDataEmpty", L"", L""},
    {"AppDataUnset", nullptr, L""},
};

class UserConfigFolderTest : public ::testing::TestWithParam<AppDataRow> {
protected:
    void SetUp() override { saved_ = Read(); }
    // A variable that was unset goes back as nullptr, which removes it instead of leaving it set
    // to empty.
    void TearDown() override { Put(saved_ ? saved_->c_str() : nullptr); }

    static std::optional<std::wstring> Read() {
        const DWORD size = GetEnvironmentVariableW(kName, nullptr, 0);
        if (size == 0) {
            return std::nullopt;
        }
        // The first size counts the closing NUL and the copied length does not, so the resize
        // drops one character: four characters give 5, then 4. A variable set to empty gives 1,
        // then 0, and is saved as an empty string, not as unset.
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(kName, value.data(), size));
        return value;
    }
    // The process environment, where GetEnvironmentVariableW reads; nullptr removes the name.
    static void Put(const wchar_t* value) { SetEnvironmentVariableW(kName, value); }

private:
    static constexpr const wchar_t* kName = L"APPDATA";
    std::optional<std::wstring> saved_;
};

TEST_P(UserConfigFolderTest, IsKevoInTheRoamingApplicationData) {
    const AppDataRow& row = GetParam();
    Put(row.app_data);

    EXPECT_EQ(UserConfigFolder(), std::filesystem::path(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Environments, UserConfigFolderTest, ::testing::ValuesIn(kAppDataRows),
                         test::RowName());
#else
struct FolderRow {
    const char* name;
    const char* xdg_config_home;  // nullptr: unset
    const char* home;             // nullptr: unset
    const char* expected;
};

// An absolute XDG_CONFIG_HOME wins and gains only "kevo"; failing that, an absolute HOME gains
// ".config/kevo"; with neither, the path is empty.
const FolderRow kFolderRows[] = {
    {"XdgConfigHomeSet", "/x/conf", "/home/u", "/x/conf/kevo"},
    {"XdgConfigHomeUnset", nullptr, "/home/u", "/home/u/.config/kevo"},
    {"XdgConfigHomeEmpty", "", "/home/u", "/home/u/.config/kevo"},
    {"XdgConfigHomeRelativeIgnored", "conf", "/home/u", "/home/u/.config/kevo"},
    {"XdgConfigHomeWithoutHome", "/x/conf", nullptr, "/x/conf/kevo"},
    {"NeitherSet", nullptr, nullptr, ""},
    {"HomeRelativeIgnored", nullptr, "home/u", ""},
};

class UserConfigFolderTest : public ::testing::TestWithParam<FolderRow> {
protected:
    void SetUp() override {
        saved_xdg_ = Read("XDG_CONFIG_HOME");
        saved_home_ = Read("HOME");
    }
    void TearDown() override {
        Put("XDG_CONFIG_HOME", saved_xdg_);
        Put("HOME", saved_home_);
    }

    // Copies the value at once, because a later setenv or unsetenv may invalidate the pointer
    // getenv returned.
    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
            // The 1 asks for overwriting; with 0 a variable already set would keep its old value.
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::optional<std::string> saved_xdg_;
    std::optional<std::string> saved_home_;
};

TEST_P(UserConfigFolderTest, FollowsTheBaseDirectoryRules) {
    const FolderRow& row = GetParam();
    // A null pointer must not reach std::string's constructor; as nullopt it makes Put remove the
    // variable, while "" sets it to empty.
    auto as_optional = [](const char* value) {
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    };
    Put("XDG_CONFIG_HOME", as_optional(row.xdg_config_home));
    Put("HOME", as_optional(row.home));

    EXPECT_EQ(UserConfigFolder(), std::filesystem::path(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Environments, UserConfigFolderTest, ::testing::ValuesIn(kFolderRows),
                         test::RowName());

#endif

}  // namespace
}  // namespace kevo
