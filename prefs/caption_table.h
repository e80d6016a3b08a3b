#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "prefs/captions.h"

namespace kevo {

// The order of the columns of CaptionTable, which is also the order in which a preferences file's
// language line is compared against the names.
enum class Language { Russian, Ukrainian, English };

inline constexpr std::size_t kLanguageCount = 3;

struct CaptionRow {
    CaptionTarget target;
    std::array<std::string_view, kLanguageCount> texts;  // UTF-8, indexed by Language
};

// The three caption sets of the main window, one row per target in the order they are applied.
extern const std::array<CaptionRow, kCaptionTargetCount> CaptionTable;

// "Russian", "Ukrainian" or "English": the text the preferences file stores for the language.
std::string_view LanguageNameOf(Language language);

// The language whose name equals text exactly (case and blanks included), or none.
std::optional<Language> FindLanguage(std::string_view text);

// Writes the language's whole column into sink, row by row.
void ApplyCaptionSet(Language language, CaptionSink& sink);

}  // namespace kevo
