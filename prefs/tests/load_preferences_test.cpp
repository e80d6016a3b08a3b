/*
 * Writes preferences files byte by byte into temporary folders, loads them through Preferences and
 * checks the path, the language name and the captions that result. The tables cover four
 * questions: how bytes become numbered lines, what a failed load leaves behind, what counts as a
 * file at all, and which folder's file is read. Russian is the result of a failed load as well as
 * a language a file can name, so tests that must prove a file was read mostly name another
 * language in it. The tests for pipes and devices run the load under a time limit, because a
 * mistake there would block instead of failing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "prefs/caption_table.h"
#include "prefs/preferences.h"
#include "recording_sink.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using namespace std::string_literals;
using test::PrintTo;
using test::RecordingSink;
using test::TempFolder;

constexpr std::string_view kCrLf = "\r\n";
// This limit and the path limit below are written out here instead of being taken from the code
// under test, so changing a constant there alone makes the boundary rows fail.
constexpr int kLineCountLimit = 32767;
constexpr std::size_t kLongestPath = 32767;
constexpr int kFileLineCount = 7;

// Puts the line end after the last line too: {"a", "b"} becomes a CR LF b CR LF, which is two
// lines. Rows that need an unended last line append its text to the result.
std::string Lines(std::initializer_list<std::string_view> lines, std::string_view end = kCrLf) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += end;
    }
    return text;
}

std::string SevenLines(std::string_view path, std::string_view language,
                       std::string_view end = kCrLf) {
    return Lines({"[Save Path]", "", path, "", "[Save Language]", "", language}, end);
}

// A valid file padded with empty lines up to count lines.
std::string LinesUpTo(int count, std::string_view path, std::string_view language) {
    std::string text = SevenLines(path, language);
    // Each added CR LF is one empty line. For a count of 32767 the loop runs from 8 to 32767 and
    // adds 32760 lines to the first seven. A count below seven still gives seven lines.
    for (int line = kFileLineCount + 1; line <= count; ++line) {
        text += kCrLf;
    }
    return text;
}

struct LoadRow {
    std::string name;
    std::optional<std::string> file;  // none: no preferences file at all
    std::string current_path;
    std::string start_folder;
    Language language;
};

std::vector<LoadRow> LoadRows() {
    const std::string path = "C:\\Games\\Missions\\Dogfight.mis";
    const std::string cyrillic = "/home/пилот/миссии/бой.trk";
    const std::string longest_path = "/" + std::string(kLongestPath - 1, 'p');
    return {
        {"NoFile", std::nullopt, "", "", Language::Russian},
        {"ZeroLines", "", "", "", Language::Russian},
        {"TwoLines", Lines({"[Save Path]", ""}), "", "", Language::Russian},
        {"ThreeLines", Lines({"[Save Path]", "", path}), path, path, Language::Russian},
        {"ThreeLinesLastUnended", Lines({"[Save Path]", ""}) + path, path, path, Language::Russian},
        {"FiveLines", Lines({"[Save Path]", "", path, "", "[Save Language]"}), path, path,
         Language::Russian},
        {"SixLines", Lines({"[Save Path]", "", path, "", "[Save Language]", ""}), path, path,
         Language::Russian},
        {"SevenLinesRussian", SevenLines(path, "Russian"), path, path, Language::Russian},
        {"SevenLinesUkrainian", SevenLines(path, "Ukrainian"), path, path, Language::Ukrainian},
        {"SevenLinesEnglish", SevenLines(path, "English"), path, path, Language::English},
        {"SeventhLineUnended",
         Lines({"[Save Path]", "", path, "", "[Save Language]", ""}) + "English", path, path,
         Language::English},
        {"EightLines", SevenLines(path, "Ukrainian") + "Russian\r\n", path, path,
         Language::Ukrainian},
        {"CrOnlyLineEnds", SevenLines(path, "English", "\r"), path, path, Language::English},
        {"LfOnlyLineEndsAreOneLine", SevenLines(path, "English", "\n"), "", "", Language::Russian},
        {"CrThenCrLfAreTwoLineEnds", "[Save Path]\r\r\n" + path + "\r\n\r\r\n\r\nEnglish\r\n", path,
         path, Language::English},
        {"LfInsidePathStays", SevenLines("/tmp/a\nb.mis", "English"), "/tmp/a\nb.mis",
         "/tmp/a\nb.mis", Language::English},
        {"LanguageLowerCase", SevenLines(path, "english"), path, path, Language::Russian},
        {"LanguageWithTrailingBlank", SevenLines(path, "English "), path, path, Language::Russian},
        {"LanguageEmpty", SevenLines(path, ""), path, path, Language::Russian},
        {"LabelsHoldAnything", Lines({"x", "y", path, "z", "[Save Path]", "w", "English"}), path,
         path, Language::English},
        {"PathBlanksKept", SevenLines(" " + path + " ", "English"), " " + path + " ",
         " " + path + " ", Language::English},
        {"NulAfterPath", SevenLines(path + "\0"s, "English"), path, path, Language::English},
        {"NulInsidePath", SevenLines("C:\\a\0b.mis"s, "Ukrainian"), "C:\\a", "C:\\a",
         Language::Ukrainian},
        {"CyrillicPathInUtf8", SevenLines(cyrillic, "Ukrainian"), cyrillic, cyrillic,
         Language::Ukrainian},
        {"LinesAtTheLimit", LinesUpTo(kLineCountLimit, path, "English"), path, path,
         Language::English},
        // The lines are all read before line 3 is taken, so a file refused for its length
        // gives no path at all, although its line 3 was read.
        {"OneLineOverTheLimit", LinesUpTo(kLineCountLimit + 1, path, "English"), "", "",
         Language::Russian},
        {"UnendedLineOverTheLimit", LinesUpTo(kLineCountLimit, path, "English") + "x", "", "",
         Language::Russian},
        // The longest path Windows takes is 32,767 characters; a longer line is no path, and the
        // language is read all the same.
        {"PathAsLongAsAPathCanBe", SevenLines(longest_path, "English"), longest_path, longest_path,
         Language::English},
        {"PathLongerThanAPathCanBe", SevenLines(longest_path + "x", "English"), "", "",
         Language::English},
        {"VeryLongLanguageLine", SevenLines(path, "English" + std::string(kLongestPath, ' ')), path,
         path, Language::Russian},
    };
}

class LoadPreferencesTest : public ::testing::TestWithParam<LoadRow> {};

TEST_P(LoadPreferencesTest, TakesPathAndLanguageByLineNumber) {
    const LoadRow& row = GetParam();
    TempFolder program;
    // Stays empty, so that the program folder's file is the one read.
    TempFolder user;
    if (row.file) {
        TempFolder::WriteBytes(program.Path() / kPreferencesFileName, *row.file);
    }
    RecordingSink sink;
    Preferences preferences(program.Path(), user.Path(), sink);

    preferences.LoadPreferences();

    EXPECT_EQ(preferences.CurrentPath(), row.current_path);
    EXPECT_EQ(preferences.StartFolder(), row.start_folder);
    // The name and the captions are checked apart, because ApplyLanguage writes captions without
    // touching the name and one could be right while the other is not.
    EXPECT_EQ(preferences.LanguageName(), LanguageNameOf(row.language));
    EXPECT_EQ(sink.OnlySetApplied(), row.language);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadPreferencesTest, ::testing::ValuesIn(LoadRows()),
                         test::RowName());

// A load that fails before line 3 is taken keeps the path of an earlier load.
struct KeepRow {
    // The prepare function gets the path of a file that has already been loaded once and turns it
    // into one that yields no path.
    std::string name;
    void (*prepare)(const std::filesystem::path& file);
};

const KeepRow kKeepRows[] = {
    {"NoFile", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
    {"FolderInPlaceOfFile",
     [](const std::filesystem::path& file) {
         // The file has to go first, as a folder cannot be created under a name that a file holds.
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
     }},
    {"TwoLines",
     [](const std::filesystem::path& file) {
         TempFolder::WriteBytes(file, Lines({"a", "b"}));
     }},
    {"OneLineOverTheLimit",
     [](const std::filesystem::path& file) {
         TempFolder::WriteBytes(file, LinesUpTo(kLineCountLimit + 1, "/other.mis", "English"));
     }},
};

class LoadKeepsPathTest : public ::testing::TestWithParam<KeepRow> {};

TEST_P(LoadKeepsPathTest, FailedLoadFallsBackToRussianAndKeepsEarlierPath) {
    TempFolder program;
    TempFolder user;
    const std::filesystem::path file = program.Path() / kPreferencesFileName;
    TempFolder::WriteBytes(file, SevenLines("/first.mis", "English"));
    RecordingSink sink;
    Preferences preferences(program.Path(), user.Path(), sink);
    preferences.LoadPreferences();
    // Proves that the first load worked; without it, a Russian result at the end could simply be
    // left from a first load that failed.
    ASSERT_EQ(preferences.LanguageName(), "English");

    GetParam().prepare(file);
    // Drops the English set recorded by the first load, so the last check sees the captions of the
    // second load alone.
    sink.Clear();
    preferences.LoadPreferences();

    EXPECT_EQ(preferences.CurrentPath(), "/first.mis");
    EXPECT_EQ(preferences.StartFolder(), "/first.mis");
    EXPECT_EQ(preferences.LanguageName(), "Russian");
    EXPECT_EQ(sink.OnlySetApplied(), Language::Russian);
}

INSTANTIATE_TEST_SUITE_P(Failures, LoadKeepsPathTest, ::testing::ValuesIn(kKeepRows),
                         test::RowName());

#ifndef _WIN32
// Runs the call on a thread of its own and gives it a while. A call that blocks for good ends the
// whole test program, as nothing could free its thread.
void FinishesSoon(const std::function<void()>& call) {
    constexpr auto kPatience = std::chrono::seconds(20);
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    // The thread uses call and finished by reference. That holds because this function returns
    // only after join, and the other way out ends the process.
    std::thread runner([&] {
        call();
        finished.set_value();
    });
    // The wait ends as soon as the value is set, so the full 20 seconds pass only when the call
    // hangs.
    if (done.wait_for(kPatience) == std::future_status::timeout) {
        std::fprintf(stderr, "the call blocked\n");
        // Joining would wait for the blocked thread forever, and destroying a thread that is still
        // joinable calls std::terminate. This exit runs no destructors, so the temporary folders
        // are left behind.
        std::_Exit(EXIT_FAILURE);
    }
    runner.join();
}

// Each make function puts something other than a regular file where the preferences file belongs.
// An ASSERT inside it leaves only that function, so the test goes on after the failure is
// recorded.
struct SpecialFileRow {
    const char* name;
    void (*make)(const std::filesystem::path& file);
};

// Opening a pipe waits for a writer, and a device such as /dev/zero never ends.
const SpecialFileRow kSpecialFileRows[] = {
    {"Pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"LinkToEndlessDevice",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); }},
    {"LinkToPipe",
     [](const std::filesystem::path& file) {
         // The pipe lies beside the link under another name, so the preferences name itself is
         // only a link and the check has to look at what it leads to.
         const std::filesystem::path pipe = file.parent_path() / "pipe";
         ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
         std::filesystem::create_symlink(pipe, file);
     }},
};

class LoadSpecialFileTest : public ::testing::TestWithParam<SpecialFileRow> {};

TEST_P(LoadSpecialFileTest, CountsAsNoFileWithoutWaiting) {
    TempFolder program;
    TempFolder user;
    GetParam().make(program.Path() / kPreferencesFileName);
    RecordingSink sink;
    Preferences preferences(program.Path(), user.Path(), sink);

    // Only the load runs on the other thread. It has been joined by the time this returns, so the
    // checks below read preferences and sink without a race.
    FinishesSoon([&] { preferences.LoadPreferences(); });

    EXPECT_EQ(preferences.CurrentPath(), "");
    EXPECT_EQ(preferences.LanguageName(), "Russian");
    EXPECT_EQ(sink.OnlySetApplied(), Language::Russian);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadSpecialFileTest, ::testing::ValuesIn(kSpecialFileRows),
                         test::RowName());

// The counterpart of the rows above: links are not refused as such. Opening follows the link and
// the type check sees the target, here a regular file. Ukrainian in the file tells a real read
// from the Russian fallback.
TEST(LoadSpecialFileTest, LinkToAFileReadsTheFile) {
    TempFolder program;
    TempFolder user;
    const auto real = program.Write("real.ini", SevenLines("/linked.mis", "Ukrainian"));
    std::filesystem::create_symlink(real, program.Path() / kPreferencesFileName);
    RecordingSink sink;
    Preferences preferences(program.Path(), user.Path(), sink);
    preferences.LoadPreferences();
    EXPECT_EQ(preferences.CurrentPath(), "/linked.mis");
    EXPECT_EQ(preferences.LanguageName(), "Ukrainian");
}
#endif

// Says which folders hold a file. Each file has a path of its own, so expected_path tells which
// one was read.
struct SourceRow {
    const char* name;
    bool program_file;
    bool user_file;
    int user_file_age_seconds;  // how much older than the program folder's file
    const char* expected_path;
};

// The user folder holds a file only while saves go there, so its file, where there is one, holds
// the last save; the dates do not count.
const SourceRow kSourceRows[] = {
    {"OnlyProgramFolder", true, false, 0, "/program.mis"},
    {"OnlyUserFolder", false, true, 0, "/user.mis"},
    {"BothSameAge", true, true, 0, "/user.mis"},
    {"BothUserFileOlder", true, true, 10, "/user.mis"},
    {"BothUserFileNewer", true, true, -10, "/user.mis"},
};

class LoadSourceTest : public ::testing::TestWithParam<SourceRow> {};

TEST_P(LoadSourceTest, ReadsTheUserFolderFileWhereThereIsOneElseTheProgramFolders) {
    const SourceRow& row = GetParam();
    TempFolder program;
    TempFolder user;
    if (row.program_file) {
        TempFolder::WriteBytes(program.Path() / kPreferencesFileName,
                               SevenLines("/program.mis", "English"));
    }
    if (row.user_file) {
        TempFolder::WriteBytes(user.Path() / kPreferencesFileName,
                               SevenLines("/user.mis", "English"));
    }
    // Both files must exist here, as last_write_time throws for a missing one.
    if (row.program_file && row.user_file) {
        const auto program_time =
            std::filesystem::last_write_time(program.Path() / kPreferencesFileName);
        // The user file's date is set relative to the program file's, so it does not depend on how
        // fast the two were written. An age of 10 dates it ten seconds earlier; -10 is subtracted
        // as well and dates it ten seconds later.
        std::filesystem::last_write_time(
            user.Path() / kPreferencesFileName,
            program_time - std::chrono::seconds(row.user_file_age_seconds));
    }
    RecordingSink sink;
    Preferences preferences(program.Path(), user.Path(), sink);

    preferences.LoadPreferences();

    EXPECT_EQ(preferences.CurrentPath(), row.expected_path);
    // Both files name English, so this shows that a file was read and not that a failed load fell
    // back to Russian; the path above shows which file.
    EXPECT_EQ(preferences.LanguageName(), "English");
}

INSTANTIATE_TEST_SUITE_P(Folders, LoadSourceTest, ::testing::ValuesIn(kSourceRows),
                         test::RowName());

}  // namespace
}  // namespace kevo
