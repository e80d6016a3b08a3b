#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "prefs/file_replace.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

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

// Something other than a regular file where the preferences file would go, held at the name
// itself or at the end of a link from it: a save refuses it before it makes anything, so neither
// the thing, nor the link, nor the folder change.
struct NotAFileRow {
    const char* name;
    // Makes the thing in the folder (or names one it may lead to); empty where this system
    // offers none that the test could leave unharmed.
    std::filesystem::path (*make)(const TempFolder& folder);
    bool through_link;
};

std::filesystem::path MakeFolder(const TempFolder& folder) {
    const std::filesystem::path made = folder.Path() / "thing";
    std::filesystem::create_directory(made);
    TempFolder::WriteBytes(made / "kept", "kept");
    return made;
}

#ifndef _WIN32
std::filesystem::path MakeFifo(const TempFolder& folder) {
    const std::filesystem::path made = folder.Path() / "thing";
    return ::mkfifo(made.c_str(), S_IRUSR | S_IWUSR) == 0 ? made : std::filesystem::path();
}

// A device node of its own, like /dev/null, where this user may make one (root); otherwise
// /dev/null itself, but only where this user cannot replace anything in /dev. A save that
// went wrong here must never touch a real device.
std::filesystem::path MakeDeviceNode(const TempFolder& folder) {
    constexpr unsigned kNullMajor = 1;
    constexpr unsigned kNullMinor = 3;
    const std::filesystem::path made = folder.Path() / "thing";
    if (::mknod(made.c_str(), S_IFCHR | S_IRUSR | S_IWUSR, makedev(kNullMajor, kNullMinor)) == 0) {
        return made;
    }
    return ::access("/dev", W_OK) != 0 ? std::filesystem::path("/dev/null")
                                       : std::filesystem::path();
}
#endif

const NotAFileRow kNotAFileRows[] = {
    {"FolderAtTheName", MakeFolder, false},
#ifndef _WIN32
    {"LinkToAFolder", MakeFolder, true},    {"FifoAtTheName", MakeFifo, false},
    {"LinkToAFifo", MakeFifo, true},        {"LinkToADeviceNode", MakeDeviceNode, true},
#endif
};

class ReplaceNotAFileTest : public ::testing::TestWithParam<NotAFileRow> {};

TEST_P(ReplaceNotAFileTest, IsRefusedBeforeAnythingIsMade) {
    const NotAFileRow& row = GetParam();
    TempFolder folder;
    const std::filesystem::path thing = row.make(folder);
    if (thing.empty()) {
        GTEST_SKIP() << "this user can make no such thing here without risk to a real one";
    }
    const std::filesystem::path target = folder.Path() / "KEVO_Settings.ini";
    if (row.through_link) {
        std::filesystem::create_symlink(thing, target);
    } else {
        std::filesystem::rename(thing, target);
    }
    const std::filesystem::path held = row.through_link ? thing : target;
    const std::filesystem::file_type type = std::filesystem::symlink_status(held).type();
    const auto entries = std::distance(std::filesystem::directory_iterator(folder.Path()), {});
    NameList names{{folder.Path() / "new"}};

    EXPECT_EQ(ReplaceFile(target, "new", std::ref(names)), ReplaceResult::NotAFile);

    EXPECT_EQ(names.given, 0U) << "no new file was even named";
    EXPECT_EQ(std::filesystem::symlink_status(held).type(), type);
    if (row.through_link) {
        EXPECT_EQ(std::filesystem::read_symlink(target), thing);
    }
    if (type == std::filesystem::file_type::directory) {
        EXPECT_EQ(TempFolder::ReadBytes(held / "kept"), "kept");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), entries);
}

INSTANTIATE_TEST_SUITE_P(Things, ReplaceNotAFileTest, ::testing::ValuesIn(kNotAFileRows),
                         test::RowName());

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
