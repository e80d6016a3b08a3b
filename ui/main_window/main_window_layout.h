#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/option_list.h"
#include "prefs/caption_table.h"
#include "prefs/language.h"
#include "ui/widgets/control_row.h"

namespace kevo {

// The main window as designed, in twips; ui/twips.h turns every figure here into pixels.

inline constexpr int kWindowWidthTwips = 7515;
inline constexpr int kWindowHeightTwips = 4365;
// The corner ellipses of the window's rounded shape, in pixels as the shaping call takes them.
inline constexpr int kCornerEllipsePixels = 40;

// Where the About card opens, from the main window's top-left corner.
inline constexpr int kAboutOffsetLeftTwips = 1500;
inline constexpr int kAboutOffsetTopTwips = 400;

// The controls the window's handlers use.
inline constexpr const char* kTitleStrip = "Image31";
inline constexpr const char* kMinimizeButton = "Image17";
inline constexpr const char* kCloseButton = "Image15";
inline constexpr const char* kPathHeading = "Label2";
inline constexpr const char* kPathBox = "Text1";
inline constexpr const char* kOpenButton = "Picture5";
inline constexpr const char* kSaveButton = "Picture1";
inline constexpr const char* kAboutButton = "Picture6";
inline constexpr const char* kExitButton = "Picture7";
inline constexpr const char* kLampOnTemplate = "Image6";
inline constexpr const char* kLampOffTemplate = "Image7";
inline constexpr const char* kLampAbsentTemplate = "Image20";

// The path capsule and the path box in it.
inline constexpr QRgb kCapsuleGrey = storedColor(0x00C0C0C0);

// The window's controls but the language buttons and the option rows, which follow them. In
// front-to-back creation order: later rows lie in front of earlier ones, so the title strip's
// buttons cover the strip and the path box and open button cover the capsule. The headings' texts
// come from the caption sets.
inline constexpr auto kControlRows = std::to_array<ControlRow>({
    {.name = kTitleStrip,
     .kind = ControlKind::Picture,
     .left = 0,
     .top = 0,
     .width = 7500,
     .height = 465,
     .picture = "title_strip",
     .drags = true},
    {.name = kMinimizeButton,
     .kind = ControlKind::Picture,
     .left = 6480,
     .top = 60,
     .width = 345,
     .height = 330,
     .picture = "minimize",
     .press = Press::Sinks},
    {.name = kCloseButton,
     .kind = ControlKind::Picture,
     .left = 6960,
     .top = 80,
     .width = 345,
     .height = 330,
     .picture = "close",
     .press = Press::Sinks},
    {.name = kPathHeading, .kind = ControlKind::Label, .left = 240, .top = 480, .bold = true},
    {.name = "Shape3",
     .kind = ControlKind::Circle,
     .left = 120,
     .top = 720,
     .width = 495,
     .height = 375,
     .color = kCapsuleGrey},
    {.name = "Shape1",
     .kind = ControlKind::RoundedBox,
     .left = 360,
     .top = 720,
     .width = 4935,
     .height = 375,
     .color = kCapsuleGrey},
    {.name = "Shape2",
     .kind = ControlKind::Circle,
     .left = 5040,
     .top = 720,
     .width = 495,
     .height = 375,
     .color = kCapsuleGrey},
    {.name = kPathBox,
     .kind = ControlKind::TextBox,
     .left = 360,
     .top = 810,
     .width = 4935,
     .height = 240,
     .color = kCapsuleGrey},
    // Back at its designed top after every press, rather than resting one press lower.
    {.name = kOpenButton,
     .kind = ControlKind::PictureBox,
     .left = 5520,
     .top = 720,
     .width = 360,
     .height = 360,
     .picture = "open_button",
     .press = Press::Sinks},
    {.name = "Label8", .kind = ControlKind::Label, .left = 240, .top = 1200, .bold = true},
    {.name = "Label1", .kind = ControlKind::Label, .left = 240, .top = 2680, .bold = true},
    {.name = "Label17", .kind = ControlKind::Label, .left = 3120, .top = 1200, .bold = true},
    {.name = kSaveButton,
     .kind = ControlKind::PictureBox,
     .left = 6120,
     .top = 1800,
     .width = 960,
     .height = 645,
     .picture = "button_save",
     .press = Press::SinksOnFace},
    {.name = kAboutButton,
     .kind = ControlKind::PictureBox,
     .left = 6120,
     .top = 2640,
     .width = 960,
     .height = 645,
     .picture = "button_about",
     .press = Press::SinksOnFace},
    {.name = kExitButton,
     .kind = ControlKind::PictureBox,
     .left = 6120,
     .top = 3480,
     .width = 960,
     .height = 645,
     .picture = "button_exit",
     .press = Press::SinksOnFace},
    {.name = kLampOnTemplate,
     .kind = ControlKind::HiddenPicture,
     .left = 6960,
     .top = 720,
     .width = 270,
     .height = 270,
     .picture = "lamp_on"},
    {.name = kLampOffTemplate,
     .kind = ControlKind::HiddenPicture,
     .left = 6960,
     .top = 1080,
     .width = 270,
     .height = 270,
     .picture = "lamp_off"},
    // The look of an option the open file does not hold.
    {.name = kLampAbsentTemplate,
     .kind = ControlKind::HiddenPicture,
     .left = 6960,
     .top = 1440,
     .width = 270,
     .height = 270,
     .picture = "lamp_absent"},
});

// The flag buttons, one per language, one above the other.
inline constexpr int kFlagLeftTwips = 6360;
inline constexpr int kFlagWidthTwips = 435;
inline constexpr int kFlagHeightTwips = 255;

struct LanguageButtonRow {
    Language language;
    const char* name;
    int top;
    const char* picture;
    const char* toolTip;  // the language's name in itself, whatever language the window shows
};

inline constexpr auto kLanguageButtonRows = std::to_array<LanguageButtonRow>({
    {Language::Russian, "Image16", 720, "flag_ru", "Русский"},
    {Language::Ukrainian, "Image18", 1080, "flag_ua", "Українська"},
    {Language::English, "Image19", 1440, "flag_us", "English"},
});

static_assert(
    [] {
        for (const LanguageRow& language : kLanguages) {
            int buttons = 0;
            for (const LanguageButtonRow& row : kLanguageButtonRows) {
                buttons += row.language == language.language ? 1 : 0;
            }
            if (buttons != 1) {
                return false;
            }
        }
        return kLanguageButtonRows.size() == kLanguageCount;
    }(),
    "every language has exactly one flag button");

// The option rows: a lamp and its caption for each option, which the row names as Options does.
inline constexpr int kLampSizeTwips = 270;

struct ToggleRow {
    const char* option;
    const char* lamp;
    int lampLeft;
    int lampTop;
    const char* caption;
    int captionLeft;
    int captionTop;
};

inline constexpr auto kToggleRows = std::to_array<ToggleRow>({
    {"external-view", "Image8", 240, 1440, "Label9", 530, 1480},
    {"map-view", "Image9", 240, 1740, "Label10", 530, 1780},
    {"aircraft-switching", "Image10", 240, 2040, "Label11", 530, 2080},
    {"external-labels", "Image11", 240, 2340, "Label12", 530, 2380},
    {"map-my-plane", "Image12", 240, 2940, "Label13", 525, 2985},
    {"map-allied-units", "Image13", 240, 3240, "Label14", 525, 3285},
    {"map-enemy-units", "Image14", 240, 3540, "Label15", 525, 3585},
    {"civil-transport", "Image30", 240, 3840, "Label28", 525, 3885},
    {"pad-lock", "Image21", 3120, 1440, "Label18", 3410, 1485},
    {"crash-recovery", "Image22", 3120, 1740, "Label19", 3410, 1785},
    {"unlimited-fuel", "Image23", 3120, 2040, "Label20", 3410, 2085},
    {"unlimited-weapons", "Image24", 3120, 2340, "Label21", 3410, 2385},
    {"radio-assist", "Image25", 3120, 2640, "Label22", 3410, 2685},
    {"easy-flight", "Image26", 3120, 2940, "Label23", 3410, 2985},
    {"easy-radar", "Image27", 3120, 3240, "Label24", 3410, 3285},
    {"immortal", "Image28", 3120, 3540, "Label25", 3410, 3585},
    {"mini-hud", "Image29", 3120, 3840, "Label26", 3410, 3885},
});

// The row of Options that the toggle row shows.
constexpr std::size_t optionOf(const ToggleRow& row) {
    const Option* option = FindOption(row.option);
    return option == nullptr ? Options.size() : static_cast<std::size_t>(option - Options.data());
}

static_assert(
    [] {
        std::array<int, Options.size()> rows{};
        for (const ToggleRow& row : kToggleRows) {
            const std::size_t option = optionOf(row);
            if (option == Options.size()) {
                return false;
            }
            ++rows[option];
        }
        for (const int count : rows) {
            if (count != 1) {
                return false;
            }
        }
        return true;
    }(),
    "every option has exactly one toggle row, and every toggle row names an option");

// The tool tips of the picture buttons that the caption sets give none, which also name them to
// assistive technology.
struct ButtonTipRow {
    const char* control;
    LanguageTexts texts;
};

inline constexpr auto kButtonTips = std::to_array<ButtonTipRow>({
    {kOpenButton, {"Открыть файл", "Відкрити файл", "Open a file"}},
    {kMinimizeButton, {"Свернуть", "Згорнути", "Minimise"}},
    {kCloseButton, {"Закрыть", "Закрити", "Close"}},
});

// The order in which Tab moves the keyboard focus, the screen's reading order: the title strip's
// buttons, the path box and its open button, the flags beside them, then the option lamps in the
// order of their rows (the left column, then the right), then the big buttons below the flags;
// Shift+Tab goes back.
inline constexpr auto kTabOrderBeforeOptions = std::to_array<const char*>({
    kMinimizeButton,
    kCloseButton,
    kPathBox,
    kOpenButton,
    "Image16",
    "Image18",
    "Image19",
});
inline constexpr auto kTabOrderAfterOptions = std::to_array<const char*>({
    kSaveButton,
    kAboutButton,
    kExitButton,
});

// Every control of the window as a row of one table, in creation order.
inline constexpr auto kWindowRows = joinControlRows(
    kControlRows,
    [] {
        std::array<ControlRow, kLanguageButtonRows.size()> rows{};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const LanguageButtonRow& button = kLanguageButtonRows[i];
            rows[i] = ControlRow{.name = button.name,
                                 .kind = ControlKind::Picture,
                                 .left = kFlagLeftTwips,
                                 .top = button.top,
                                 .width = kFlagWidthTwips,
                                 .height = kFlagHeightTwips,
                                 .picture = button.picture,
                                 .hand = true,
                                 .press = Press::Sinks};
        }
        return rows;
    }(),
    [] {
        // The lamps show their pictures once the window copies them from the templates; the
        // captions' texts come from the caption sets.
        std::array<ControlRow, 2 * kToggleRows.size()> rows{};
        for (std::size_t i = 0; i < kToggleRows.size(); ++i) {
            const ToggleRow& toggle = kToggleRows[i];
            rows[2 * i] = ControlRow{.name = toggle.lamp,
                                     .kind = ControlKind::Picture,
                                     .left = toggle.lampLeft,
                                     .top = toggle.lampTop,
                                     .width = kLampSizeTwips,
                                     .height = kLampSizeTwips};
            rows[2 * i + 1] = ControlRow{.name = toggle.caption,
                                         .kind = ControlKind::Label,
                                         .left = toggle.captionLeft,
                                         .top = toggle.captionTop};
        }
        return rows;
    }());

static_assert(controlRowsAreSound(kWindowRows));

// Every picture button has exactly one tool tip, from the caption sets, the flags' names or
// kButtonTips, and exactly one place in the tab order; nothing else has either, but the path box,
// which has its place in the tab order too.
static_assert(
    [] {
        const auto count = [](std::string_view name, const auto& rows, auto nameOf) {
            int found = 0;
            for (const auto& row : rows) {
                found += std::string_view(nameOf(row)) == name ? 1 : 0;
            }
            return found;
        };
        for (const ControlRow& control : kWindowRows) {
            const bool button = control.press != Press::None;
            int tips = count(control.name, kButtonTips,
                             [](const ButtonTipRow& row) { return row.control; });
            tips += count(control.name, kLanguageButtonRows,
                          [](const LanguageButtonRow& row) { return row.name; });
            for (const CaptionRow& caption : CaptionTable) {
                tips += caption.target.kind == CaptionKind::ToolTip &&
                                caption.target.control == control.name
                            ? 1
                            : 0;
            }
            const auto named = [](const char* name) { return name; };
            const int places = count(control.name, kTabOrderBeforeOptions, named) +
                               count(control.name, kTabOrderAfterOptions, named);
            const bool pathBox = std::string_view(control.name) == kPathBox;
            if (tips != (button ? 1 : 0) || places != (button || pathBox ? 1 : 0)) {
                return false;
            }
        }
        return true;
    }(),
    "every picture button has one tool tip and one place in the tab order");

// Every caption set's target is a control of the window that can take its text, and every label
// of the window is a target, so none ever shows its designed name.
static_assert(
    [] {
        for (const CaptionRow& caption : CaptionTable) {
            const CaptionTarget& target = caption.target;
            const ControlRow* control = findControl(kWindowRows, target.control);
            if ((target.kind == CaptionKind::Caption &&
                 (control == nullptr || control->kind != ControlKind::Label)) ||
                (target.kind == CaptionKind::ToolTip && control == nullptr)) {
                return false;
            }
        }
        for (const ControlRow& control : kWindowRows) {
            bool captioned = control.kind != ControlKind::Label;
            for (const CaptionRow& caption : CaptionTable) {
                captioned = captioned || (caption.target.kind == CaptionKind::Caption &&
                                          caption.target.control == control.name);
            }
            if (!captioned) {
                return false;
            }
        }
        return true;
    }(),
    "the caption sets and the window's labels name each other");

}  // namespace kevo
