/*
 * Walks CaptionTable in order, handing the sink each row's index and text.
 */
#include "prefs/caption_table.h"

namespace kevo {

void ApplyCaptionSet(Language language, CaptionSink& sink) {
    for (std::size_t row = 0; row < CaptionTable.size(); ++row) {
        sink.ApplyCaption(row, CaptionTable[row].texts[language]);
    }
}

}  // namespace kevo
