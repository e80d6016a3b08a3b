#pragma once

class QWidget;

namespace kevo {

// Shows window to the user as a later start of the program asks: back from the task bar when
// minimised, above the other windows and active, or its open dialog or card active where one is
// up. A desktop that guards against windows taking the focus may keep the focus where it is and
// mark the window as asking for attention instead.
void bringToFront(QWidget& window);

}  // namespace kevo
