#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "prefs/preferences.h"

namespace kevo {
namespace {

struct FolderRow {
    const char* name;
    const char* xdg_config_home;  // nullptr: unset
    const char* home;             // nullptr: unset
    const char* expected;
};

void PrintTo(const FolderRow& row, std::ostream* out) {
    *out << row.name;
}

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

    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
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
    auto as_optional = [](const char* value) {
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    };
    Put("XDG_CONFIG_HOME", as_optional(row.xdg_config_home));
    Put("HOME", as_optional(row.home));

    EXPECT_EQ(UserConfigFolder(), std::filesystem::path(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Environments, UserConfigFolderTest, ::testing::ValuesIn(kFolderRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kevo
