#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "prefs/caption_table.h"
#include "prefs/file_replace.h"
#include "prefs/preferences.h"
#include "recording_sink.h"
#include "testing/temp_folder.h"
#include "testing/write_access.h"

namespace kevo {
namespace {

using namespace std::string_literals;
using test::RecordingSink;
using test::TempFolder;

std::string ExpectedFile(const std::string& path, const std::string& language) {
    return "[Save Path]\r\n\r\n" + path + "\r\n\r\n[Save Language]\r\n\r\n" + language + "\r\n";
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

struct RoundTripRow {
    std::string name;
    std::optional<std::string> old_file;
    std::optional<std::string> stale_temp;  // left beside the file by a crash during a save
    std::string path_given;
    std::string path_stored;
    Language language;
};

void PrintTo(const RoundTripRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<RoundTripRow> RoundTripRows() {
    const std::string old = ExpectedFile("/a/much/longer/old/path/to/a/mission.mis", "Ukrainian") +
                            "trailing\r\nlines\r\n";
    return {
        {"NoOldFile", std::nullopt, std::nullopt, "/games/missions/first.mis",
         "/games/missions/first.mis", Language::English},
        {"ReplacesLongerOldFile", old, std::nullopt, "C:\\x.trk", "C:\\x.trk", Language::Russian},
        {"OverLongerStaleTempFile", std::nullopt, old + old, "/t.mis", "/t.mis", Language::English},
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
    const std::filesystem::path user = base.Path() / "config" / "kevo";
    const std::filesystem::path file = program.Path() / kPreferencesFileName;
    if (row.old_file) {
        TempFolder::WriteBytes(file, *row.old_file);
    }
    if (row.stale_temp) {
        TempFolder::WriteBytes(ReplacementFileFor(file), *row.stale_temp);
    }
    RecordingSink sink;
    Preferences saver(program.Path(), user, sink);
    saver.SetCurrentPath(row.path_given);
    saver.SetLanguageName(std::string(LanguageNameOf(row.language)));
    EXPECT_EQ(saver.CurrentPath(), row.path_stored);

    ASSERT_TRUE(saver.SavePreferences());

    const std::string language(LanguageNameOf(row.language));
    EXPECT_EQ(TempFolder::ReadBytes(file), ExpectedFile(row.path_stored, language));
    EXPECT_EQ(FilesIn(program.Path()), std::vector<std::filesystem::path>{kPreferencesFileName});
    EXPECT_FALSE(std::filesystem::exists(user)) << "a writable program folder keeps the file";

    Preferences loader(program.Path(), user, sink);
    sink.Clear();
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), row.path_stored);
    EXPECT_EQ(loader.StartFolder(), row.path_stored);
    EXPECT_EQ(loader.LanguageName(), language);
    EXPECT_EQ(sink.OnlySetApplied(), row.language);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveRoundTripTest, ::testing::ValuesIn(RoundTripRows()),
                         [](const auto& info) { return info.param.name; });

// Program folders that refuse a new file whoever runs the test.
struct RefusingRow {
    const char* name;
    void (*make)(const std::filesystem::path& folder);
};

void PrintTo(const RefusingRow& row, std::ostream* out) {
    *out << row.name;
}

const RefusingRow kRefusingRows[] = {
    {"ProgramFolderMissing", [](const std::filesystem::path&) {}},
    {"ProgramFolderIsAFile",
     [](const std::filesystem::path& folder) { TempFolder::WriteBytes(folder, "not a folder"); }},
};

class SaveFallbackTest : public ::testing::TestWithParam<RefusingRow> {};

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
    Preferences loader(program, user, sink);
    loader.LoadPreferences();
    EXPECT_EQ(loader.CurrentPath(), "/m.mis");
    EXPECT_EQ(loader.LanguageName(), "Ukrainian");
}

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
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveReadOnlyProgramFolderTest, GoesToUserFolderAndLeavesOldFileAlone) {
    TempFolder program;
    TempFolder user;
    const std::string old = ExpectedFile("/old.mis", "Russian");
    TempFolder::WriteBytes(program.Path() / kPreferencesFileName, old);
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
    EXPECT_EQ(TempFolder::ReadBytes(program.Path() / kPreferencesFileName), old);
}

TEST(SaveFailureTest, FailedRenameKeepsWhatWasThereAndGoesNowhereElse) {
    TempFolder program;
    TempFolder base;
    const std::filesystem::path user = base.Path() / "kevo";
    const std::filesystem::path in_place = program.Path() / kPreferencesFileName;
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

struct DecisionRow {
    const char* name;
    ReplaceResult program_folder_result;
    const char* user_folder;
    std::optional<std::filesystem::path> expected;
};

void PrintTo(const DecisionRow& row, std::ostream* out) {
    *out << row.name;
}

const DecisionRow kDecisionRows[] = {
    {"SavedInProgramFolder", ReplaceResult::Replaced, "/home/u/.config/kevo", std::nullopt},
    {"ProgramFolderRefusesNewFile", ReplaceResult::CannotCreate, "/home/u/.config/kevo",
     "/home/u/.config/kevo"},
    {"RefusedAndNoUserFolderKnown", ReplaceResult::CannotCreate, "", std::nullopt},
    {"WriteFailedAfterCreating", ReplaceResult::Failed, "/home/u/.config/kevo", std::nullopt},
};

class FallbackFolderTest : public ::testing::TestWithParam<DecisionRow> {};

TEST_P(FallbackFolderTest, OnlyARefusingProgramFolderSendsTheSaveOn) {
    const DecisionRow& row = GetParam();
    EXPECT_EQ(FallbackFolder(row.program_folder_result, row.user_folder), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Results, FallbackFolderTest, ::testing::ValuesIn(kDecisionRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kevo
