#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kevo {

// The languages of the main window, each with its row in kLanguages, in the same order. That is
// also the order of the texts of every LanguageTexts, and the order in which a preferences file's
// language line is compared against the names.
enum class Language { Russian, Ukrainian, English };

struct LanguageRow {
    Language language;
    std::string_view name;  // what the preferences file stores for the language
};

inline constexpr auto kLanguages = std::to_array<LanguageRow>({
    {Language::Russian, "Russian"},
    {Language::Ukrainian, "Ukrainian"},
    {Language::English, "English"},
});

inline constexpr std::size_t kLanguageCount = kLanguages.size();

static_assert(
    [] {
        for (std::size_t row = 0; row < kLanguages.size(); ++row) {
            if (kLanguages[row].language != static_cast<Language>(row) ||
                kLanguages[row].name.empty()) {
                return false;
            }
        }
        return true;
    }(),
    "kLanguages has one named row for each language, in the order of Language");

namespace detail {

// Never defined: a list of texts that reaches this call is not a constant, so it does not compile.
void LanguageTextIsEmpty();

}  // namespace detail

// One UTF-8 text for each language, in the order of kLanguages. A list with a text too few or too
// many does not compile, and neither does one with an empty text.
class LanguageTexts {
public:
    template <typename... Texts>
    requires(sizeof...(Texts) == kLanguageCount) consteval LanguageTexts(const Texts&... texts)
        : texts_{std::string_view(texts)...} {
        for (const std::string_view text : texts_) {
            if (text.empty()) {
                detail::LanguageTextIsEmpty();
            }
        }
    }

    constexpr std::string_view operator[](Language language) const {
        return texts_[static_cast<std::size_t>(language)];
    }

private:
    std::array<std::string_view, kLanguageCount> texts_;
};

// The text the preferences file stores for the language: "Russian", "Ukrainian" or "English".
constexpr std::string_view LanguageNameOf(Language language) {
    return kLanguages[static_cast<std::size_t>(language)].name;
}

// The language whose name equals text exactly (case and blanks included), or none.
constexpr std::optional<Language> FindLanguage(std::string_view text) {
    for (const LanguageRow& row : kLanguages) {
        if (row.name == text) {
            return row.language;
        }
    }
    return std::nullopt;
}

}  // namespace kevo
