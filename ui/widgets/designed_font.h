#pragma once

#include <QFont>

namespace kevo {

// The windows were laid out in "MS Sans Serif", 8.25 points unless a control says otherwise.
inline constexpr double kDesignedPoints = 8.25;

// The designed face, in its outline form, at the pixel size the points have at 96 dots per inch,
// so every label keeps the size the layout was drawn for whatever the screen's own resolution
// and scale. Where the face is missing, a plain sans serif of similar build stands in rather
// than whatever the system picks.
QFont designedFont(double points = kDesignedPoints, bool bold = false, bool italic = false);

}  // namespace kevo
