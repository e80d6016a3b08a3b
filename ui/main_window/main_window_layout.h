#pragma once

#include <array>
#include <cstddef>

#include "engine/option_list.h"
#include "engine/option_table.h"
#include "prefs/caption_table.h"

namespace kevo {

// The main window as designed, in twips; ui/twips.h turns every figure here into pixels.

inline constexpr int kWindowWidthTwips = 7515;
inline constexpr int kWindowHeightTwips = 4365;
// The corner ellipses of the window's rounded shape, in pixels as the shaping call takes them.
inline constexpr int kCornerEllipsePixels = 40;

// A pressed picture button sinks by this much until it is released.
inline constexpr int kPressTravelTwips = 30;

// Where the About card opens, from the main window's top-left corner.
inline constexpr int kAboutOffsetLeftTwips = 1500;
inline constexpr int kAboutOffsetTopTwips = 400;

enum class ControlKind {
    Picture,        // a picture that may react to the mouse
    HiddenPicture,  // a template whose picture the lamps copy
    PictureBox,     // a big oval button or the open button: keeps its picture to read back
    Heading,        // a bold, auto-sized label
    Circle,         // a filled circle, the smaller side of its box as diameter
    RoundedBox,     // a filled rounded rectangle
    TextBox,        // the path box
};

// Width and height of an auto-sized label: it takes the size of its caption.
inline constexpr int kAutoSize = 0;

struct ControlRow {
    const char* name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    const char* picture;  // asset name, for pictures only
};

// In front-to-back creation order: later rows lie in front of earlier ones, so the title strip's
// buttons cover the strip and the path box and open button cover the capsule.
inline constexpr std::array<ControlRow, 20> kControlRows{{
    {"Image31", ControlKind::Picture, 0, 0, 7500, 465, "title_strip"},
    {"Image17", ControlKind::Picture, 6480, 60, 345, 330, "minimize"},
    {"Image15", ControlKind::Picture, 6960, 80, 345, 330, "close"},
    {"Label2", ControlKind::Heading, 240, 480, kAutoSize, kAutoSize, nullptr},
    {"Shape3", ControlKind::Circle, 120, 720, 495, 375, nullptr},
    {"Shape1", ControlKind::RoundedBox, 360, 720, 4935, 375, nullptr},
    {"Shape2", ControlKind::Circle, 5040, 720, 495, 375, nullptr},
    {"Text1", ControlKind::TextBox, 360, 810, 4935, 240, nullptr},
    {"Picture5", ControlKind::PictureBox, 5520, 720, 360, 360, "open_button"},
    {"Image16", ControlKind::Picture, 6360, 720, 435, 255, "flag_ru"},
    {"Image18", ControlKind::Picture, 6360, 1080, 435, 255, "flag_ua"},
    {"Image19", ControlKind::Picture, 6360, 1440, 435, 255, "flag_us"},
    {"Label8", ControlKind::Heading, 240, 1200, kAutoSize, kAutoSize, nullptr},
    {"Label1", ControlKind::Heading, 240, 2680, kAutoSize, kAutoSize, nullptr},
    {"Label17", ControlKind::Heading, 3120, 1200, kAutoSize, kAutoSize, nullptr},
    {"Picture1", ControlKind::PictureBox, 6120, 1800, 960, 645, "button_save"},
    {"Picture6", ControlKind::PictureBox, 6120, 2640, 960, 645, "button_about"},
    {"Picture7", ControlKind::PictureBox, 6120, 3480, 960, 645, "button_exit"},
    {"Image6", ControlKind::HiddenPicture, 6960, 720, 270, 270, "lamp_on"},
    {"Image7", ControlKind::HiddenPicture, 6960, 1080, 270, 270, "lamp_off"},
}};

inline constexpr const char* kTitleStrip = "Image31";
inline constexpr const char* kMinimizeButton = "Image17";
inline constexpr const char* kCloseButton = "Image15";
inline constexpr const char* kPathBox = "Text1";
inline constexpr const char* kOpenButton = "Picture5";
inline constexpr const char* kSaveButton = "Picture1";
inline constexpr const char* kAboutButton = "Picture6";
inline constexpr const char* kExitButton = "Picture7";
inline constexpr const char* kLampOnTemplate = "Image6";
inline constexpr const char* kLampOffTemplate = "Image7";

struct LanguageButtonRow {
    const char* name;
    Language language;
};

inline constexpr std::array<LanguageButtonRow, 3> kLanguageButtonRows{{
    {"Image16", Language::Russian},
    {"Image18", Language::Ukrainian},
    {"Image19", Language::English},
}};

// Every picture button sinks on a press and goes back to its fixed top on release. The big
// buttons sink only when the press lands on their oval face.
struct PressFeedbackRow {
    const char* name;
    int releaseTop;
    bool faceOnly;
};

inline constexpr std::array<PressFeedbackRow, 9> kPressFeedbackRows{{
    {"Image15", 80, false},
    {"Image17", 60, false},
    {"Image16", 720, false},
    {"Image18", 1080, false},
    {"Image19", 1440, false},
    {"Picture1", 1800, true},
    {"Picture6", 2640, true},
    {"Picture7", 3480, true},
    // The open button returns to its designed top rather than resting one press lower.
    {"Picture5", 720, false},
}};

inline constexpr int kLampSizeTwips = 270;

struct ToggleRow {
    const char* lamp;
    int lampLeft;
    int lampTop;
    const char* caption;
    int captionLeft;
    int captionTop;
    OptionGroup group;
    int index;
};

inline constexpr std::array<ToggleRow, 17> kToggleRows{{
    {"Image8", 240, 1440, "Label9", 530, 1480, OptionGroup::ViewFlags, 0},
    {"Image9", 240, 1740, "Label10", 530, 1780, OptionGroup::ViewFlags, 1},
    {"Image10", 240, 2040, "Label11", 530, 2080, OptionGroup::ViewFlags, 2},
    {"Image11", 240, 2340, "Label12", 530, 2380, OptionGroup::ViewFlags, 3},
    {"Image12", 240, 2940, "Label13", 525, 2985, OptionGroup::ViewFlags, 4},
    {"Image13", 240, 3240, "Label14", 525, 3285, OptionGroup::ViewFlags, 5},
    {"Image14", 240, 3540, "Label15", 525, 3585, OptionGroup::ViewFlags, 6},
    {"Image30", 240, 3840, "Label28", 525, 3885, OptionGroup::ViewFlags, 7},
    {"Image21", 3120, 1440, "Label18", 3410, 1485, OptionGroup::PlaneFlags, 0},
    {"Image22", 3120, 1740, "Label19", 3410, 1785, OptionGroup::PlaneFlags, 1},
    {"Image23", 3120, 2040, "Label20", 3410, 2085, OptionGroup::PlaneFlags, 2},
    {"Image24", 3120, 2340, "Label21", 3410, 2385, OptionGroup::PlaneFlags, 3},
    {"Image25", 3120, 2640, "Label22", 3410, 2685, OptionGroup::PlaneFlags, 4},
    {"Image26", 3120, 2940, "Label23", 3410, 2985, OptionGroup::PlaneFlags, 5},
    {"Image27", 3120, 3240, "Label24", 3410, 3285, OptionGroup::PlaneFlags, 6},
    {"Image28", 3120, 3540, "Label25", 3410, 3585, OptionGroup::PlaneFlags, 7},
    {"Image29", 3120, 3840, "Label26", 3410, 3885, OptionGroup::PlaneFlags, 8},
}};

// The rows stand in the order of the engine's list of options, which other views share.
static_assert([] {
    for (std::size_t i = 0; i < kToggleRows.size(); ++i) {
        if (kToggleRows[i].group != Options[i].group || kToggleRows[i].index != Options[i].index) {
            return false;
        }
    }
    return kToggleRows.size() == Options.size();
}());

}  // namespace kevo
