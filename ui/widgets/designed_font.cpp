#include "ui/widgets/designed_font.h"

#include <QStringList>

#include <cmath>

namespace kevo {

namespace {

constexpr double kDesignDotsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

const QStringList kFamilies{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};

}  // namespace

QFont designedFont(double points, bool bold, bool italic) {
    QFont font;
    font.setFamilies(kFamilies);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(points * kDesignDotsPerInch / kPointsPerInch)));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace kevo
