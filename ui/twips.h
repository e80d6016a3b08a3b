#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cmath>

namespace kevo {

// Window and control geometry is kept in twips, as designed; this is the one place where it
// becomes pixels. 15 twips make a pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// A pressed picture button sinks by this much until it is released.
inline constexpr int kPressTravelTwips = 30;

// Nearest pixel, halves to the even one. Twips can be fractional where they come from a
// pointer position.
inline int twipsToPixels(double twips) {
    return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel));
}

inline double pixelsToTwips(double pixels) {
    return pixels * kTwipsPerPixel;
}

// A pointer position as whole twips, halves to the even one.
inline int pixelsToWholeTwips(double pixels) {
    return static_cast<int>(std::nearbyint(pixelsToTwips(pixels)));
}

inline QPoint twipsToPixels(int left, int top) {
    return {twipsToPixels(left), twipsToPixels(top)};
}

inline QSize twipsSizeToPixels(int width, int height) {
    return {twipsToPixels(width), twipsToPixels(height)};
}

inline QRect twipsRectToPixels(int left, int top, int width, int height) {
    return {twipsToPixels(left, top), twipsSizeToPixels(width, height)};
}

}  // namespace kevo
