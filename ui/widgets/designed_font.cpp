#include "ui/widgets/designed_font.h"

#include <QStringList>

#include <cmath>

namespace kevo {

namespace {

constexpr double kDesignDotsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

// Liberation Sans is as narrow as the designed face, so captions keep to their places; DejaVu
// Sans is wider but nearly everywhere.
const QStringList kFamilies{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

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
