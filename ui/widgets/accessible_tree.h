#pragma once

class QWidget;

namespace kevo {

// What assistive technology sees of a window: one node for each control that a user reads or
// works, nothing for the pieces that only draw.
//
// A window whose class declares Q_CLASSINFO("AccessibleWindow", "frame") is seen as a frame, one
// that declares Q_CLASSINFO("AccessibleWindow", "dialog") as a dialog; either way its children
// are its controls but those kept out below, and the plain pictures among its clickable labels,
// which only decorate.

// Keeps the control out of what assistive technology sees of its window: a shape that only
// draws, a copy of a text shown elsewhere, a caption that names another control.
void hideFromAssistiveTechnology(QWidget& control);

// Whether assistive technology sees the control as a node of its window.
bool seenByAssistiveTechnology(const QWidget& control);

}  // namespace kevo
