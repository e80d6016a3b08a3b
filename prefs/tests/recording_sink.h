#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/caption_table.h"
#include "prefs/captions.h"

namespace kevo::test {

// Stands in for the main window: keeps every caption it is given, in order.
class RecordingSink : public CaptionSink {
public:
    struct Applied {
        std::string control;
        CaptionKind kind;
        std::string text;
    };

    void ApplyCaption(std::size_t row, std::string_view utf8_text) override;

    const std::vector<Applied>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

    // The language whose whole set, and nothing else, was applied since the last Clear.
    std::optional<Language> OnlySetApplied() const;

private:
    std::vector<Applied> calls_;
};

}  // namespace kevo::test
