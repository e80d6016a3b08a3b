#pragma once

#include <QImage>
#include <QRgb>

namespace kevo {

// The flat grey around the ovals of the big buttons, &H48494D, which is also the window's
// background. The hit test of the big buttons counts a press as on the face exactly when the
// picture there has another color.
inline constexpr QRgb kButtonBackColor = qRgb(0x4D, 0x49, 0x48);

// The button art laid onto ButtonBackColor as an opaque picture of the same size and device
// pixel ratio. A pixel comes out exactly ButtonBackColor where the art is fully transparent and
// nowhere else: a faintly covered pixel that would blend to the back color is set one step off.
QImage composeOnButtonBackColor(const QImage& art);

}  // namespace kevo
