/*
 * Stores the captions it is handed under the control and kind of their table row, then matches
 * that record against one language's texts after another.
 */
#include "recording_sink.h"

namespace kevo::test {

void RecordingSink::ApplyCaption(std::size_t row, std::string_view utf8_text) {
    const CaptionTarget& target = CaptionTable.at(row).target;
    calls_.push_back({std::string(target.control), target.kind, std::string(utf8_text)});
}

std::optional<Language> RecordingSink::OnlySetApplied() const {
    // A partial set or one applied twice fails here, which also keeps calls_[i] in range below.
    if (calls_.size() != CaptionTable.size()) {
        return std::nullopt;
    }
    for (const LanguageRow& language : kLanguages) {
        bool same = true;
        // Order counts: call i must match table row i.
        for (std::size_t i = 0; i < CaptionTable.size() && same; ++i) {
            const CaptionRow& row = CaptionTable[i];
            same = calls_[i].control == row.target.control && calls_[i].kind == row.target.kind &&
                   calls_[i].text == row.texts[language.language];
        }
        if (same) {
            return language.language;
        }
    }
    return std::nullopt;
}

}  // namespace kevo::test
