#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/option_scanner.h"
#include "engine/tests/cell_text.h"
#include "engine/tests/option_files.h"
#include "long_path/long_path.h"
#include "prefs/captions.h"
#include "prefs/preferences.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::FullChain;
using test::TempFolder;

// Deeper than MAX_PATH, with room to spare: a plain path this long opens only where the user has
// switched long paths on. Wine has no such limit, so there this checks the long form the calls
// make; on Windows, the test program (which has no manifest) reaches the folder only through it.
constexpr std::size_t kDeepLength = 300;
constexpr std::size_t kFolderNameLength = 60;

class NoCaptions : public CaptionSink {
public:
    void ApplyCaption(std::size_t, std::string_view) override {}
};

// The test's own reads and writes in the deep folder go through the long form too.
void Write(const std::filesystem::path& file, std::string_view bytes) {
    TempFolder::WriteBytes(LongPath(file), bytes);
}
std::string Read(const std::filesystem::path& file) {
    return TempFolder::ReadBytes(LongPath(file));
}

// The C runtime's folder listing that std::filesystem uses takes no path in the long form.
std::vector<std::wstring> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(LongPath(folder / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.emplace_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class DeepFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        deep_ = temp_.Path();
        for (wchar_t letter = L'a'; deep_.native().size() <= kDeepLength; ++letter) {
            deep_ /= std::wstring(kFolderNameLength, letter);
            ASSERT_TRUE(CreateDirectoryW(LongPath(deep_).c_str(), nullptr));
        }
    }

    TempFolder temp_;
    std::filesystem::path deep_;
};

TEST_F(DeepFolderTest, AFileThereLoadsAndSavesThroughTheEngine) {
    const std::filesystem::path file = deep_ / L"deep.mis";
    Write(file, FullChain("000000000000000"));
    OptionState state;
    LoadRecord record;
    ASSERT_TRUE(ReadOptions(file, state, &record).ok());
    EXPECT_EQ(test::CellText(state), test::kAllOff);
    test::SetCells(state, "10100110 101100110");
    // Written as a user may type it: the system resolves the '/' and the ".." of a plain path.
    const std::filesystem::path typed = (deep_ / L"x" / L".." / L"deep.mis").generic_wstring();
    ASSERT_TRUE(WriteOptions(typed, state, record).ok());
    EXPECT_EQ(Read(file), FullChain("100110100101106"));
}

TEST_F(DeepFolderTest, WhatIsNoFileThereIsToldApart) {
    OptionState state;
    EXPECT_EQ(ReadOptions(deep_ / L"missing.mis", state).status, PassStatus::NotFound);
    EXPECT_EQ(ReadOptions(deep_, state).status, PassStatus::NotAFile);
}

TEST_F(DeepFolderTest, PreferencesSaveThereAndLoadBack) {
    NoCaptions captions;
    // Line 3 holds the path as it was given, never its long form.
    const std::string mission = (deep_ / L"deep.mis").string();
    Preferences saved(deep_, {}, captions);
    saved.SetCurrentPath(mission);
    for (const std::string language : {"English", "Ukrainian"}) {
        // The first save makes the file, the second replaces it.
        saved.SetLanguageName(language);
        ASSERT_TRUE(saved.SavePreferences()) << language;
        EXPECT_EQ(Read(deep_ / kPreferencesFileName), "[Save Path]\r\n\r\n" + mission +
                                                          "\r\n\r\n[Save Language]\r\n\r\n" +
                                                          language + "\r\n");
    }
    // The temporary file beside it took its place.
    EXPECT_EQ(NamesIn(deep_), std::vector<std::wstring>{L"KEVO_Settings.ini"});
    Preferences loaded(deep_.generic_wstring(), {}, captions);
    loaded.LoadPreferences();
    EXPECT_EQ(loaded.CurrentPath(), mission);
    EXPECT_EQ(loaded.LanguageName(), "Ukrainian");
}

}  // namespace
}  // namespace kevo
