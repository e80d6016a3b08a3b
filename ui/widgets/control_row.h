#pragma once

#include <QRgb>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ui/widgets/designed_font.h"

namespace kevo {

// What a window is built from: each control is a row of its table, and the window adds its
// handlers.
enum class ControlKind {
    Picture,        // a picture that may take the mouse
    HiddenPicture,  // a picture never shown: a template whose picture others copy
    PictureBox,     // a picture that keeps its picture, so the color under a press can be read back
    Label,          // a text as big as itself; until it is given one, its text is its name
    Circle,         // a filled circle, the smaller side of its box as diameter
    RoundedBox,     // a filled rounded rectangle
    TextBox,        // a line of text in a box without a frame
    Frame,          // an outline around its box; presses go through it to the window
    Rule,           // a horizontal line a pixel high; presses go through it to the window
};

// What a press does to a picture button: a button that sinks goes down by kPressTravelTwips and
// back to its designed top when the mouse button is let go, wherever the pointer is then.
enum class Press {
    None,
    Sinks,        // on every press
    SinksOnFace,  // only on a press that lands on the drawn face; the window tells where that is
};

// The width and height of a control that takes the size of its text.
inline constexpr int kAutoSize = 0;

// One control as designed, its place and size in twips.
struct ControlRow {
    const char* name;  // the control's object name
    ControlKind kind;
    int left;
    int top;
    int width = kAutoSize;
    int height = kAutoSize;
    const char* picture = nullptr;  // the asset a picture shows
    const char* text = nullptr;     // a label's text
    // Of the text, line or fill; none: the window's own.
    std::optional<QRgb> color = std::nullopt;
    double points = kDesignedPoints;
    bool bold = false;
    bool italic = false;
    bool hand = false;   // the pointing hand shows over it
    bool drags = false;  // a press on it drags the window
    Press press = Press::None;
};

// A color as the designed windows store it, &H00BBGGRR&: red in the lowest byte.
constexpr QRgb storedColor(unsigned value) {
    constexpr unsigned kByte = 0xFF;
    constexpr int kGreenShift = 8;
    constexpr int kBlueShift = 16;
    return qRgb(static_cast<int>(value & kByte), static_cast<int>((value >> kGreenShift) & kByte),
                static_cast<int>((value >> kBlueShift) & kByte));
}

// The text box takes the mouse for its tool tip and to select its text.
constexpr bool takesTheMouse(ControlKind kind) {
    return kind == ControlKind::Picture || kind == ControlKind::PictureBox ||
           kind == ControlKind::Label || kind == ControlKind::TextBox;
}

constexpr bool isPictureButton(ControlKind kind) {
    return kind == ControlKind::Picture || kind == ControlKind::PictureBox;
}

constexpr bool showsAPicture(ControlKind kind) {
    return kind == ControlKind::Picture || kind == ControlKind::HiddenPicture ||
           kind == ControlKind::PictureBox;
}

// Whether a table can be built: every control named once, and each column used only by the kinds
// it means something for.
constexpr bool controlRowsAreSound(std::span<const ControlRow> rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ControlRow& control = rows[row];
        if (control.name == nullptr || std::string_view(control.name).empty()) {
            return false;
        }
        for (std::size_t other = 0; other < row; ++other) {
            if (std::string_view(rows[other].name) == control.name) {
                return false;
            }
        }
        const bool clickable = takesTheMouse(control.kind);
        if ((control.picture != nullptr && !showsAPicture(control.kind)) ||
            (control.text != nullptr && control.kind != ControlKind::Label) ||
            ((control.hand || control.drags) && !clickable) ||
            (control.press != Press::None && !isPictureButton(control.kind)) ||
            (control.press == Press::SinksOnFace && control.kind != ControlKind::PictureBox)) {
            return false;
        }
    }
    return true;
}

// The row of the control of that name, or nullptr.
constexpr const ControlRow* findControl(std::span<const ControlRow> rows, std::string_view name) {
    for (const ControlRow& row : rows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// The rows of several tables in one, in order.
template <std::size_t... Sizes>
constexpr auto joinControlRows(const std::array<ControlRow, Sizes>&... tables) {
    std::array<ControlRow, (Sizes + ...)> rows{};
    std::size_t next = 0;
    ((std::copy(tables.begin(), tables.end(), rows.begin() + static_cast<std::ptrdiff_t>(next)),
      next += tables.size()),
     ...);
    return rows;
}

}  // namespace kevo
