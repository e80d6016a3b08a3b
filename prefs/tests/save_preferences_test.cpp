/*
 * Runs Preferences against real temporary folders to pin down what a save writes, where it goes
 * and what the next start reads back. Most tests give one object a path and a language, save,
 * compare the whole file byte for byte with ExpectedFile, and then load through a second object
 * built on the same two folders. Between them they cover the program folder as first choice, the
 * user folder as fallback, failures that must leave existing things alone, and two saves at once.
 * The last table checks the choice of fallback folder by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "prefs/caption_table.h"
#include "prefs/file_replace.h"
#include "prefs/preferences.h"
#include "recording_sink.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"
#include "testing/write_access.h"

namespace kevo {
namespace {

using namespace std::string_literals;
using test::PrintTo;
using test::RecordingSink;
using test::TempFolder;

std::string ExpectedFile(const std::string& path, const std::string& language) {
    return "[Save Path]\r\n\r\n" + path + "\r\n\r\n[Save Language]\r\n\r\n" + language + "\r\n";
}

// The names in the folder, sorted.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    // A directory iterator gives names in no set order, so they are sorted to compare equal to a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The name under which earlier versions wrote the new file before renaming it.
constexpr std::string_view kOldTempName = "KEVO_Settings.ini.new";

// Dates a year ahead, as a wrong clock or a copied file can leave them.
constexpr auto kYear = std::chrono::hours(24 * 365);

// A choice between two copies by newest date would pick the file treated this way, so tests date
// the stale copy ahead to show that the date does not decide.
void DateAhead(const std::filesystem::path& file) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + kYear);
}

// One save and load. Where old_file or stale_temp is empty, that file does not exist before the
// save.
struct RoundTripRow {
    std::string name;
    std::optional<std::string> old_file;
    // Left beside the file by a crash during a save of an earlier version; saves leave it alone.
    std::optional<std::string> stale_temp;
    std::string path_given;
    // What must come back from CurrentPath, the file and the next load. It differs from path_given
    // just where the given path holds a NUL.
    std::string path_stored;
    Language language;
};

std::vector<RoundTripRow> RoundTripRows() {
    // Longer than what the rows with an old file save over it: the path "C:\x.trk" has 8
    // characters, for instance. Writing over the old bytes without cutting the file would leave a
    // tail that the comparison finds.
    const std::string old = ExpectedFile("/a/much/longer/old/path/to/a/mission.mis", "Ukrainian") +
                            "trailing\r\nlines\r\n";
    // The s suffix in the NUL row matters. It makes a string of 9 characters, the last one NUL,
    // while a plain literal would end at the NUL and give the same 8 characters as the stored
    // path.
    return {
        {"NoOldFile", std::nullopt, std::nullopt, "/games/missions/first.mis",
         "/games/missions/first.mis", Language::English},
        {"ReplacesLongerOldFile", old, std::nullopt, "C:\\x.trk", "C:\\x.trk", Language::Russian},
        {"BesideStaleTempFile", std::nullopt, old + old, "/t.mis", "/t.mis", Language::English},
        {"CyrillicPath", old, std::nullopt, "/home/пилот/бой.trk", "/home/пилот/бой.trk",
         Language::Ukrainian},
        {"PathWithNulStoredWithout", std::nullopt, std::nullopt, "C:\\m.mis\0"s, "C:\\m.mis",
         Language::English},
    };
}

class SaveRoundTripTest : public ::testing::TestWithParam<RoundTripRow> {};

TEST_P(SaveRoundTripTest, WritesSevenLinesExactlyAndReadsThemBack) {
    const RoundTripRow& row = GetParam();
    TempFolder program;
    TempFolder base;
    // Neither config nor kevo exists yet, so finding this path after the save would mean that the
    // save had created it.
    const std::filesystem::path user = base.Path() / "config" / "kevo";
    const std::filesystem::path file = program.Path() / kPreferencesFileName;
    if (row.old_file) {
        TempFolder::WriteBytes(file, *row.old_file);
    }
    if (row.stale_temp) {
        TempFolder::WriteBytes(program.Path() / kOldTempName, *row.stale_temp);
    }
    RecordingSink sink;
    Preferences saver(program.Path(), user, sink);
    saver.SetCurrentPath(row.path_given);
    saver.SetLanguageName(std::string(LanguageNameOf(row.language)));
    // The NUL is gone as soon as the path is set, before anything is written.
    EXPECT_EQ(saver.CurrentPath(), row.path_stored);

    ASSERT_TRUE(saver.SavePreferences());

    const std::string language(LanguageNameOf(row.language));
    EXPECT_EQ(TempFolder::ReadBytes(file), ExpectedFile(row.path_stored, language));
    // FilesIn returns sorted names, so this list must be in sorted order too: the settings file
    // first, then the longer name that begins with it.
    std::vector<std::filesystem::path> files{kPreferencesFileName};
    if (row.stale_temp) {
        files.emplace_back(kOldTempName);
        EXPECT_EQ(TempFolder::ReadBytes(program.Path() / kOldTempName), *row.stale_temp);
    }
    EXPECT_EQ(FilesIn(program.Path()), files) << "no new file is left";
    EXPECT_FALSE(std::filesystem::exists(user)) << "a writable program folder keeps the file";

    // A fresh object holds nothing from the saver, so the values checked below must have come from
    // the disk.
    Preferences loader(program.Path(), user, sink);
    // OnlySetApplied wants exactly one caption set in the record. Whatever the saver sent to the
    // shared sink has to go before the load.
    sink.Clear();
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), row.path_stored);
    // The start folder is the recorded text unchanged, file name included.
    EXPECT_EQ(loader.StartFolder(), row.path_stored);
    EXPECT_EQ(loader.LanguageName(), language);
    EXPECT_EQ(sink.OnlySetApplied(), row.language);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveRoundTripTest, ::testing::ValuesIn(RoundTripRows()),
                         test::RowName());

// Program folders that refuse a new file whoever runs the test.
struct RefusingRow {
    const char* name;
    // Gets the path of a program folder that does not exist yet, and either leaves it missing or
    // puts something else there.
    void (*make)(const std::filesystem::path& folder);
};

// No file can be created beneath a missing folder or beneath a regular file. Neither depends on
// permissions, so these rows hold for root as well.
const RefusingRow kRefusingRows[] = {
    {"ProgramFolderMissing", [](const std::filesystem::path&) {}},
    {"ProgramFolderIsAFile",
     [](const std::filesystem::path& folder) { TempFolder::WriteBytes(folder, "not a folder"); }},
};

class SaveFallbackTest : public ::testing::TestWithParam<RefusingRow> {};

// The user folder lies two missing levels below base, so the save has to create both config and
// kevo before it can write.
TEST_P(SaveFallbackTest, GoesToUserFolderCreatedAsNeeded) {
    TempFolder base;
    const std::filesystem::path program = base.Path() / "program";
    const std::filesystem::path user = base.Path() / "config" / "kevo";
    GetParam().make(program);
    RecordingSink sink;
    Preferences saver(program, user, sink);
    saver.SetCurrentPath("/m.mis");
    saver.SetLanguageName("Ukrainian");

    ASSERT_TRUE(saver.SavePreferences());

    EXPECT_EQ(TempFolder::ReadBytes(user / kPreferencesFileName),
              ExpectedFile("/m.mis", "Ukrainian"));
    EXPECT_EQ(FilesIn(user), std::vector<std::filesystem::path>{kPreferencesFileName});
    // The loader gets the same unusable program folder and must find the copy in the user folder
    // by itself.
    Preferences loader(program, user, sink);
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), "/m.mis");
    EXPECT_EQ(loader.LanguageName(), "Ukrainian");
}

// With the program folder refusing, the fallback is blocked in two ways: first by a regular file
// where a parent folder is needed, then by an empty path, which stands for no user folder at all.
// Both saves must return false.
TEST_P(SaveFallbackTest, FailsWhenUserFolderCannotBeMadeEither) {
    TempFolder base;
    const std::filesystem::path program = base.Path() / "program";
    TempFolder::WriteBytes(base.Path() / "config", "a file where the folder should be");
    GetParam().make(program);
    RecordingSink sink;

    Preferences beneath_a_file(program, base.Path() / "config" / "kevo", sink);
    EXPECT_FALSE(beneath_a_file.SavePreferences());
    Preferences without_user_folder(program, {}, sink);
    EXPECT_FALSE(without_user_folder.SavePreferences());
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, SaveFallbackTest, ::testing::ValuesIn(kRefusingRows),
                         test::RowName());

TEST(UnprivilegedPreferencesTest, ReadOnlyProgramFolderSendsTheSaveToTheUserFolder) {
    TempFolder program;
    TempFolder user;
    const std::string old = ExpectedFile("/old.mis", "Russian");
    TempFolder::WriteBytes(program.Path() / kPreferencesFileName, old);
    // However its date lies, the old file is not read after the save.
    DateAhead(program.Path() / kPreferencesFileName);
    // The old file has to be written and dated before this, while the folder still takes new
    // files. Being declared after program, this object is also destroyed before the folder it acts
    // on.
    const test::NoNewFilesIn read_only(program.Path());
    if (test::TakesNewFiles(program.Path())) {
        GTEST_SKIP() << "this user (root, one holding CAP_DAC_OVERRIDE, or wine run as root) can "
                        "write into a read-only folder; SaveFallbackTest covers the fallback "
                        "without permissions";
    }
    RecordingSink sink;
    Preferences saver(program.Path(), user.Path(), sink);
    saver.SetCurrentPath("/new.mis");
    saver.SetLanguageName("English");

    ASSERT_TRUE(saver.SavePreferences());

    EXPECT_EQ(TempFolder::ReadBytes(user.Path() / kPreferencesFileName),
              ExpectedFile("/new.mis", "English"));
    // The old copy stays as it was, so the loader below has two files to choose from and must take
    // the user folder's, although the other is dated a year ahead.
    EXPECT_EQ(TempFolder::ReadBytes(program.Path() / kPreferencesFileName), old);
    Preferences loader(program.Path(), user.Path(), sink);
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), "/new.mis");
    EXPECT_EQ(loader.LanguageName(), "English");
}

TEST(SaveFailureTest, FailedRenameKeepsWhatWasThereAndGoesNowhereElse) {
    TempFolder program;
    TempFolder base;
    const std::filesystem::path user = base.Path() / "kevo";
    const std::filesystem::path in_place = program.Path() / kPreferencesFileName;
    // A folder with a file in it holds the settings name, so the save cannot put its file there.
    // This must not count as a program folder that refuses new files: the save reports failure,
    // and the user folder is not even created.
    std::filesystem::create_directory(in_place);
    TempFolder::WriteBytes(in_place / "kept", "kept");
    RecordingSink sink;
    Preferences saver(program.Path(), user, sink);
    saver.SetCurrentPath("/m.mis");
    saver.SetLanguageName("English");

    EXPECT_FALSE(saver.SavePreferences());

    EXPECT_EQ(TempFolder::ReadBytes(in_place / "kept"), "kept");
    EXPECT_EQ(FilesIn(program.Path()), std::vector<std::filesystem::path>{kPreferencesFileName});
    EXPECT_FALSE(std::filesystem::exists(user));
}

#ifndef _WIN32
// A link planted where earlier versions put the new file no longer steers a save anywhere.
TEST(SaveSafetyTest, LinkPlantedAtTheOldTempNameIsNotFollowed) {
    TempFolder program;
    TempFolder user;
    const auto victim = program.Write("victim.txt", "must stay");
    std::filesystem::create_symlink(victim, program.Path() / kOldTempName);
    RecordingSink sink;
    Preferences saver(program.Path(), user.Path(), sink);
    saver.SetCurrentPath("/m.mis");
    saver.SetLanguageName("English");

    ASSERT_TRUE(saver.SavePreferences());

    // Writing through the link would have changed the victim. The next check shows that the link
    // itself was neither replaced nor removed.
    EXPECT_EQ(TempFolder::ReadBytes(victim), "must stay");
    EXPECT_EQ(std::filesystem::read_symlink(program.Path() / kOldTempName), victim);
    EXPECT_EQ(TempFolder::ReadBytes(program.Path() / kPreferencesFileName),
              ExpectedFile("/m.mis", "English"));
}
#endif

// Two saves at once (two copies of the program, say) leave one of the two files whole.
TEST(SaveSafetyTest, SavesAtTheSameTimeLeaveOneWholeFile) {
    // A clash between the saves depends on timing, so one round proves little.
    constexpr int kRounds = 300;
    TempFolder program;
    TempFolder user;
    // RecordingSink has no lock, so the two objects used from different threads get one each.
    RecordingSink sinks[2];
    Preferences first(program.Path(), user.Path(), sinks[0]);
    Preferences second(program.Path(), user.Path(), sinks[1]);
    // The two files differ in length as well as in text, so a mixture of both, or a short file
    // with a long one's tail, equals neither.
    first.SetCurrentPath("/a/short.mis");
    first.SetLanguageName("English");
    second.SetCurrentPath("/a/much/longer/path/to/another/mission/file.trk");
    second.SetLanguageName("Ukrainian");
    const std::string files[] = {ExpectedFile(first.CurrentPath(), "English"),
                                 ExpectedFile(second.CurrentPath(), "Ukrainian")};
    const auto file = program.Path() / kPreferencesFileName;
    for (int round = 0; round < kRounds; ++round) {
        // Both threads spin until both are there. (std::latch can miss its wake-up and hang
        // with the C++ runtime of mingw-w64's GCC 12, which waits without a futex.)
        std::atomic<int> arrived = 0;
        // The counter is new in each round, and both threads must call this once. If either did
        // not, the other would spin forever.
        const auto arrive_and_wait = [&arrived] {
            ++arrived;
            while (arrived.load() < 2) {
                std::this_thread::yield();
            }
        };
        // Each thread writes its own element, which is no data race.
        bool saved[2] = {};
        std::thread other([&] {
            arrive_and_wait();
            saved[1] = second.SavePreferences();
        });
        arrive_and_wait();
        saved[0] = first.SavePreferences();
        // Joining comes before saved[1] is read, and before the locals that the thread holds by
        // reference go out of scope.
        other.join();
#ifdef _WIN32
        // Windows may refuse one of two replacements of a file at once; that save says so.
        ASSERT_TRUE(saved[0] || saved[1]) << "round " << round;
#else
        // Here both saves must report success, even though one file has replaced the other.
        ASSERT_TRUE(saved[0] && saved[1]) << "round " << round;
#endif
        const std::string now = TempFolder::ReadBytes(file);
        // The content must belong to a save that reported success. If second returned false and
        // its file were there all the same, the round would fail.
        ASSERT_TRUE((saved[0] && now == files[0]) || (saved[1] && now == files[1]))
            << "round " << round << ": " << now;
        ASSERT_EQ(FilesIn(program.Path()), std::vector<std::filesystem::path>{kPreferencesFileName})
            << "round " << round;
    }
}

// A path line 3 cannot hold: one with a CR, which would end line 3 early and push the language
// off line 7, or none at all, where the window found no form of the path in the code page.
struct UnrecordablePathRow {
    const char* name;
    std::optional<std::string> old_file;
    std::string expected_line_3;
    std::optional<std::string> path;
};

const UnrecordablePathRow kUnrecordablePathRows[] = {
    {"CarriageReturnNothingRecordedBefore", std::nullopt, "", "/tmp/a\rb.mis"},
    {"CarriageReturnKeepsThePathRecordedBefore", ExpectedFile("/first.mis", "Russian"),
     "/first.mis", "/tmp/a\rb.mis"},
    {"NoPathNothingRecordedBefore", std::nullopt, "", std::nullopt},
    {"NoPathKeepsThePathRecordedBefore", ExpectedFile("/first.mis", "Russian"), "/first.mis",
     std::nullopt},
};

class SaveUnrecordablePathTest : public ::testing::TestWithParam<UnrecordablePathRow> {};

TEST_P(SaveUnrecordablePathTest, IsNotRecordedButTheLanguageIs) {
    const UnrecordablePathRow& row = GetParam();
    TempFolder program;
    TempFolder user;
    const auto file = program.Path() / kPreferencesFileName;
    if (row.old_file) {
        TempFolder::WriteBytes(file, *row.old_file);
    }
    RecordingSink sink;
    Preferences saver(program.Path(), user.Path(), sink);
    // Loading first gives the saver the path recorded earlier, which the rows with an old file
    // expect to find again after the save.
    saver.LoadPreferences();
    saver.SetCurrentPath(row.path);
    saver.SetLanguageName("English");

    ASSERT_TRUE(saver.SavePreferences());
    EXPECT_EQ(TempFolder::ReadBytes(file), ExpectedFile(row.expected_line_3, "English"));

    // A good path after it is recorded, and such a path after that keeps the good one.
    saver.SetCurrentPath("/good.trk");
    ASSERT_TRUE(saver.SavePreferences());
    // This time the path to keep was set and saved by the same object, not loaded from a file.
    saver.SetCurrentPath(row.path);
    saver.SetLanguageName("Ukrainian");
    ASSERT_TRUE(saver.SavePreferences());
    EXPECT_EQ(TempFolder::ReadBytes(file), ExpectedFile("/good.trk", "Ukrainian"));
    Preferences loader(program.Path(), user.Path(), sink);
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), "/good.trk");
    EXPECT_EQ(loader.LanguageName(), "Ukrainian");
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveUnrecordablePathTest,
                         ::testing::ValuesIn(kUnrecordablePathRows), test::RowName());

// After a successful save the next start reads what it wrote, whatever the file dates say.
TEST(SaveThenLoadTest, SaveIntoProgramFolderIsReadBackOverAUserFolderFileDatedAhead) {
    TempFolder program;
    TempFolder user;
    TempFolder::WriteBytes(user.Path() / kPreferencesFileName, ExpectedFile("/old.mis", "Russian"));
    DateAhead(user.Path() / kPreferencesFileName);
    RecordingSink sink;
    Preferences saver(program.Path(), user.Path(), sink);
    saver.LoadPreferences();
    // Confirms the starting point: with no file in the program folder, the user folder's copy is
    // the one read.
    ASSERT_EQ(saver.CurrentPath(), "/old.mis");
    saver.SetCurrentPath("/new.mis");
    saver.SetLanguageName("English");

    ASSERT_TRUE(saver.SavePreferences());

    // The save has to remove this copy as well as write its own, or the next start would read the
    // old path again.
    EXPECT_FALSE(std::filesystem::exists(user.Path() / kPreferencesFileName));
    Preferences loader(program.Path(), user.Path(), sink);
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), "/new.mis");
    EXPECT_EQ(loader.LanguageName(), "English");
}

// A user folder copy that cannot be removed would be read instead of the save: the save says so.
TEST(SaveThenLoadTest, UserFolderCopyThatCannotGoFailsTheSave) {
    TempFolder program;
    TempFolder user;
    // A folder that is not empty cannot be removed like a file, so it blocks the clean-up in the
    // user folder while the program folder still takes the new file.
    std::filesystem::create_directory(user.Path() / kPreferencesFileName);
    TempFolder::WriteBytes(user.Path() / kPreferencesFileName / "kept", "kept");
    RecordingSink sink;
    Preferences saver(program.Path(), user.Path(), sink);
    saver.SetCurrentPath("/new.mis");
    saver.SetLanguageName("English");

    EXPECT_FALSE(saver.SavePreferences());
    EXPECT_EQ(TempFolder::ReadBytes(user.Path() / kPreferencesFileName / "kept"), "kept");
}

struct DecisionRow {
    const char* name;
    ReplaceResult program_folder_result;
    // An empty string means that no user folder is known.
    const char* user_folder;
    // The folder to try next, or nothing where the save must end with the result it has.
    std::optional<std::filesystem::path> expected;
};

// CannotCreate together with a known user folder is the one combination that yields a folder.
// Failed and NotAFile yield none even though a user folder is given, so such a save is reported as
// failed and not moved elsewhere.
const DecisionRow kDecisionRows[] = {
    {"SavedInProgramFolder", ReplaceResult::Replaced, "/home/u/.config/kevo", std::nullopt},
    {"ProgramFolderRefusesNewFile", ReplaceResult::CannotCreate, "/home/u/.config/kevo",
     "/home/u/.config/kevo"},
    {"RefusedAndNoUserFolderKnown", ReplaceResult::CannotCreate, "", std::nullopt},
    {"WriteFailedAfterCreating", ReplaceResult::Failed, "/home/u/.config/kevo", std::nullopt},
    {"NameHeldByAPipeOrAFolder", ReplaceResult::NotAFile, "/home/u/.config/kevo", std::nullopt},
};

class FallbackFolderTest : public ::testing::TestWithParam<DecisionRow> {};

TEST_P(FallbackFolderTest, OnlyARefusingProgramFolderSendsTheSaveOn) {
    const DecisionRow& row = GetParam();
    EXPECT_EQ(FallbackFolder(row.program_folder_result, row.user_folder), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Results, FallbackFolderTest, ::testing::ValuesIn(kDecisionRows),
                         test::RowName());

}  // namespace
}  // namespace kevo
