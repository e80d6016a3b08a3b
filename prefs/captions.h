#pragma once

#include <cstddef>
#include <string_view>

namespace kevo {

enum class CaptionKind {
    Caption,      // a label's text
    ToolTip,      // a button's tool tip
    DialogTitle,  // the open dialog's title, a value the window keeps
};

// A target of the caption sets, named by the main window's control ("Label9", "Picture1") or,
// for the dialog title, "DialogTitle".
struct CaptionTarget {
    std::string_view control;
    CaptionKind kind;
};

// What the caption sets write into: the main window implements it.
class CaptionSink {
public:
    virtual ~CaptionSink() = default;
    // Gives the target of CaptionTable's row `row` its text in the language being applied.
    virtual void ApplyCaption(std::size_t row, std::string_view utf8_text) = 0;
};

}  // namespace kevo
