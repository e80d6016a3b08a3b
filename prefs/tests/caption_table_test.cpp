/*
 * Applies caption sets to a RecordingSink that stands in for the window and compares the recorded
 * calls with what each language should give. The first group goes through Preferences and also
 * watches the language name, which ApplyDefaultLanguage changes and the other Apply functions
 * leave alone. The later tests call ApplyCaptionSet directly and hold the order, the kinds and a
 * few chosen texts. Completeness, order and wording are checked apart, so a failure points at one
 * of them.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prefs/caption_table.h"
#include "prefs/preferences.h"
#include "recording_sink.h"
#include "testing/named_rows.h"

namespace kevo {
namespace {

using test::PrintTo;
using test::RecordingSink;

// Every caption set writes all twenty-five targets of the window.
constexpr std::size_t kTargetCount = 25;

// The row's apply is called with a Preferences object, which lets a pointer to a member function
// and a lambda share one field; language is the set that call must write.
struct ApplyRow {
    std::string name;
    std::function<void(Preferences&)> apply;
    Language language;
};

// The three procedures named after their languages, and ApplyLanguage for every language.
std::vector<ApplyRow> ApplyRows() {
    std::vector<ApplyRow> rows{
        {"Russian", &Preferences::ApplyRussian, Language::Russian},
        {"Ukrainian", &Preferences::ApplyUkrainian, Language::Ukrainian},
        {"English", &Preferences::ApplyEnglish, Language::English},
    };
    // The prefix keeps these rows' names apart from the three above, since GoogleTest refuses two
    // parameters of one name. Each lambda holds its own copy of the row, so it does not depend on
    // the loop variable.
    for (const LanguageRow& language : kLanguages) {
        rows.push_back(
            {"Language" + std::string(language.name),
             [language](Preferences& preferences) { preferences.ApplyLanguage(language.language); },
             language.language});
    }
    return rows;
}

class ApplyLanguageTest : public ::testing::TestWithParam<ApplyRow> {};

TEST_P(ApplyLanguageTest, WritesACompleteSetAndLeavesLanguageNameToTheCaller) {
    const ApplyRow& row = GetParam();
    RecordingSink sink;
    // Both folders can be empty paths because nothing here loads or saves.
    Preferences preferences({}, {}, sink);
    // No caption set bears this name, so an Apply function that set the name itself would be
    // noticed at the end.
    preferences.SetLanguageName("Klingon");

    row.apply(preferences);

    EXPECT_EQ(sink.OnlySetApplied(), row.language);
    // The set drops repeats: 25 calls in which one target is written twice in place of another
    // leave 24 entries and fail.
    std::set<std::pair<std::string, CaptionKind>> targets;
    for (const RecordingSink::Applied& applied : sink.Calls()) {
        EXPECT_FALSE(applied.text.empty()) << applied.control;
        targets.emplace(applied.control, applied.kind);
    }
    EXPECT_EQ(targets.size(), kTargetCount);
    EXPECT_EQ(preferences.LanguageName(), "Klingon");
}

INSTANTIATE_TEST_SUITE_P(Languages, ApplyLanguageTest, ::testing::ValuesIn(ApplyRows()),
                         test::RowName());

TEST(ApplyLanguageTest, DefaultLanguageIsRussianByNameAndCaptions) {
    RecordingSink sink;
    Preferences preferences({}, {}, sink);
    // Starting from another language makes the check of the name depend on ApplyDefaultLanguage
    // having changed it.
    preferences.SetLanguageName("English");

    preferences.ApplyDefaultLanguage();

    EXPECT_EQ(preferences.LanguageName(), "Russian");
    EXPECT_EQ(sink.OnlySetApplied(), Language::Russian);
}

TEST(ApplyLanguageTest, UkrainianAfterEnglishChangesEveryTarget) {
    RecordingSink sink;
    Preferences preferences({}, {}, sink);
    preferences.ApplyEnglish();
    // This is a copy, taken before Clear empties the sink for the second language.
    const auto english = sink.Calls();
    sink.Clear();

    preferences.ApplyUkrainian();

    // The loop indexes both lists with one counter, so unequal sizes must stop the test here.
    ASSERT_EQ(sink.Calls().size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(sink.Calls()[i].control, english[i].control);
        // A text left in English in the Ukrainian column would be equal here and fail, and so
        // would a text both languages share.
        EXPECT_NE(sink.Calls()[i].text, english[i].text) << english[i].control;
    }
}

TEST(CaptionTableTest, TargetsFollowTheWindowsOrder) {
    constexpr std::array<std::pair<std::string_view, CaptionKind>, kTargetCount> kOrder{{
        {"Label1", CaptionKind::Caption},          {"Label2", CaptionKind::Caption},
        {"Label8", CaptionKind::Caption},          {"Label9", CaptionKind::Caption},
        {"Label10", CaptionKind::Caption},         {"Label11", CaptionKind::Caption},
        {"Label12", CaptionKind::Caption},         {"Label13", CaptionKind::Caption},
        {"Label14", CaptionKind::Caption},         {"Label15", CaptionKind::Caption},
        {"Label17", CaptionKind::Caption},         {"Label18", CaptionKind::Caption},
        {"Label19", CaptionKind::Caption},         {"Label20", CaptionKind::Caption},
        {"Label21", CaptionKind::Caption},         {"Label22", CaptionKind::Caption},
        {"Label23", CaptionKind::Caption},         {"Label24", CaptionKind::Caption},
        {"Label25", CaptionKind::Caption},         {"Label26", CaptionKind::Caption},
        {"Label28", CaptionKind::Caption},         {"Picture1", CaptionKind::ToolTip},
        {"Picture6", CaptionKind::ToolTip},        {"Picture7", CaptionKind::ToolTip},
        {"DialogTitle", CaptionKind::DialogTitle},
    }};
    RecordingSink sink;
    ApplyCaptionSet(Language::English, sink);

    ASSERT_EQ(sink.Calls().size(), kOrder.size());
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        EXPECT_EQ(sink.Calls()[i].control, kOrder[i].first) << "position " << i;
        EXPECT_EQ(sink.Calls()[i].kind, kOrder[i].second) << kOrder[i].first;
    }
}

// Texts that a swapped column, a shifted row or a misspelling would change.
struct TextRow {
    const char* name;
    Language language;
    std::string_view control;
    std::string_view text;
};

// Label22 stands in two rows because the spellings are close: Ukrainian асистент has one с,
// Russian ассистент has two.
const TextRow kTextRows[] = {
    {"UkrainianRadioAssistSpelledRight", Language::Ukrainian, "Label22", "Радіо асистент"},
    {"RussianRadioAssist", Language::Russian, "Label22", "Радио ассистент"},
    {"EnglishFirstHeading", Language::English, "Label1", "Map view filter:"},
    {"RussianMapShared", Language::Russian, "Label10", "Карта"},
    {"UkrainianEnemies", Language::Ukrainian, "Label15", "Супротивники"},
    {"EnglishCivilTransport", Language::English, "Label28", "Civil transport"},
    {"RussianSaveToolTip", Language::Russian, "Picture1", "Сохранить"},
    {"UkrainianAboutToolTip", Language::Ukrainian, "Picture6", "Про програму"},
    {"EnglishExitToolTip", Language::English, "Picture7", "Exit"},
    {"UkrainianDialogTitle", Language::Ukrainian, "DialogTitle", "Відкрити файл"},
};

class CaptionTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(CaptionTextTest, TargetReceivesItsText) {
    const TextRow& row = GetParam();
    RecordingSink sink;
    ApplyCaptionSet(row.language, sink);

    // Without this count a control that is never written would pass, as the loop would compare
    // nothing; a second write fails too.
    int seen = 0;
    for (const RecordingSink::Applied& applied : sink.Calls()) {
        if (applied.control == row.control) {
            ++seen;
            EXPECT_EQ(applied.text, row.text);
        }
    }
    EXPECT_EQ(seen, 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, CaptionTextTest, ::testing::ValuesIn(kTextRows), test::RowName());

}  // namespace
}  // namespace kevo
