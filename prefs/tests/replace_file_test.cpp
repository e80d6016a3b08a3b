#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "prefs/file_replace.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::TempFolder;

// Hands out the given names in turn, and counts them.
struct NameList {
    std::vector<std::filesystem::path> names;
    std::size_t given = 0;

    std::filesystem::path operator()(const std::filesystem::path&) { return names.at(given++); }
};

TEST(ReplaceFileTest, FreshNamesLieBesideTheFileAndDiffer) {
    const std::filesystem::path file = std::filesystem::path("folder") / "KEVO_Settings.ini";
    const std::filesystem::path first = FreshTempName(file);
    const std::filesystem::path second = FreshTempName(file);
    EXPECT_NE(first, second);
    for (const auto& name : {first, second}) {
        EXPECT_EQ(name.parent_path(), file.parent_path());
        const std::string text = name.filename().string();
        EXPECT_TRUE(text.starts_with("KEVO_Settings.ini.") && text.ends_with(".new")) << text;
        EXPECT_EQ(text.size(), std::string("KEVO_Settings.ini.").size() + 16 + 4) << text;
    }
}

// A name that something already holds, a link above all, is passed over and left as it was.
TEST(ReplaceFileTest, TakenNamesAreNeverWrittenThroughNorTouched) {
    TempFolder folder;
    const auto target = folder.Write("KEVO_Settings.ini", "old");
    const auto taken = folder.Write("taken", "someone's");
    NameList names{{taken}};
#ifndef _WIN32
    const auto victim = folder.Write("victim", "must stay");
    const auto link = folder.Path() / "planted-link";
    const auto dangling = folder.Path() / "planted-dangling";
    std::filesystem::create_symlink(victim, link);
    std::filesystem::create_symlink(folder.Path() / "made-through-link", dangling);
    names.names.insert(names.names.begin(), {link, dangling});
#endif
    names.names.push_back(folder.Path() / "free");

    ASSERT_EQ(ReplaceFile(target, "new", std::ref(names)), ReplaceResult::Replaced);

    EXPECT_EQ(names.given, names.names.size());
    EXPECT_EQ(TempFolder::ReadBytes(target), "new");
    EXPECT_EQ(TempFolder::ReadBytes(taken), "someone's");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "free")) << "renamed over the target";
#ifndef _WIN32
    EXPECT_EQ(TempFolder::ReadBytes(victim), "must stay");
    EXPECT_EQ(std::filesystem::read_symlink(link), victim);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "made-through-link"));
#endif
}

#ifndef _WIN32
TEST(ReplaceFileTest, NewFileTakesTheOldFilesPermissions) {
    using std::filesystem::perms;
    for (const perms mode : {perms::owner_read | perms::owner_write | perms::group_read,
                             perms::owner_read | perms::owner_write | perms::others_read,
                             perms::owner_all | perms::group_all | perms::others_all}) {
        TempFolder folder;
        const auto target = folder.Write("KEVO_Settings.ini", "old");
        std::filesystem::permissions(target, mode);
        ASSERT_EQ(ReplaceFile(target, "new"), ReplaceResult::Replaced);
        EXPECT_EQ(std::filesystem::status(target).permissions(), mode);
        EXPECT_EQ(TempFolder::ReadBytes(target), "new");
    }
}

// A preferences file kept elsewhere through a link: the file is replaced, the link stays.
TEST(ReplaceFileTest, LinkedFileIsReplacedAndTheLinkStays) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "program");
    std::filesystem::create_directory(folder.Path() / "real");
    const auto real = folder.Write("real/settings.ini", "old");
    const auto middle = folder.Path() / "real" / "middle.ini";
    std::filesystem::create_symlink("settings.ini", middle);  // relative, from its own folder
    const auto link = folder.Path() / "program" / "KEVO_Settings.ini";
    std::filesystem::create_symlink("../real/middle.ini", link);

    ASSERT_EQ(ReplaceFile(link, "new"), ReplaceResult::Replaced);

    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/middle.ini");
    EXPECT_EQ(std::filesystem::read_symlink(middle), "settings.ini");
    EXPECT_EQ(TempFolder::ReadBytes(real), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "program"), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "real"), {}), 2);
}

TEST(ReplaceFileTest, LinksThatLoopFailAndLeaveThemAlone) {
    TempFolder folder;
    const auto first = folder.Path() / "KEVO_Settings.ini";
    const auto second = folder.Path() / "other.ini";
    std::filesystem::create_symlink(second, first);
    std::filesystem::create_symlink(first, second);

    EXPECT_EQ(ReplaceFile(first, "new"), ReplaceResult::Failed);

    EXPECT_EQ(std::filesystem::read_symlink(first), second);
    EXPECT_EQ(std::filesystem::read_symlink(second), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}
#endif

}  // namespace
}  // namespace kevo
