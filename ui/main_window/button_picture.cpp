/*
 * Flattens button art that has transparency onto the fixed back color, so that the picture's
 * colors alone tell face from surroundings. Each pixel is read premultiplied, blended channel by
 * channel and written opaque.
 */
#include "ui/main_window/button_picture.h"

namespace kevo {

namespace {

constexpr int kOpaque = 255;

// One channel of premultiplied art over the back color, rounded to nearest.
int blend(int art, int back, int alpha) {
    // The art is already multiplied by alpha, so only the back color is weighted here. With art
    // 100, back 77 and alpha 128, 77 * 127 + 127 = 9906, divided by 255 gives 38, and the result
    // is 138.
    return art + (back * (kOpaque - alpha) + kOpaque / 2) / kOpaque;
}

}  // namespace

QImage composeOnButtonBackColor(const QImage& art) {
    const QImage source = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(source.size(), QImage::Format_RGB32);
    result.setDevicePixelRatio(art.devicePixelRatio());
    const int backRed = qRed(kButtonBackColor);
    const int backGreen = qGreen(kButtonBackColor);
    const int backBlue = qBlue(kButtonBackColor);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            // Handled before blending: a transparent pixel would blend to the back color too, and
            // the step below would then move it off that color.
            if (alpha == 0) {
                out[x] = kButtonBackColor;
                continue;
            }
            int red = blend(qRed(in[x]), backRed, alpha);
            const int green = blend(qGreen(in[x]), backGreen, alpha);
            const int blue = blend(qBlue(in[x]), backBlue, alpha);
            // Black at alpha 1 blends to 77, 73, 72, the back color itself, so red becomes 78. Red
            // starts at 77 here and cannot overflow.
            if (qRgb(red, green, blue) == kButtonBackColor) {
                ++red;
            }
            out[x] = qRgb(red, green, blue);
        }
    }
    return result;
}

}  // namespace kevo
