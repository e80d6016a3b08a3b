#include "ui/widgets/designed_font.h"

#include <QStringList>

#include <cmath>

namespace kevo {

namespace {

constexpr double kDesignDotsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;

// The windows were drawn in "MS Sans Serif", which Windows keeps only as a bitmap face: at any
// size but the few it was drawn for, and at every scale but 100 %, that face is replaced by
// another size of itself, wider than the captions' places. "Microsoft Sans Serif" is its outline
// twin, on every Windows since 2000. Elsewhere (and under wine, which has neither)
// Liberation Sans is as narrow as the designed face, so captions keep to their places; DejaVu
// Sans is wider but nearly everywhere.
const QStringList kFamilies{QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

}  // namespace

QFont designedFont(double points, bool bold, bool italic) {
    QFont font;
    font.setFamilies(kFamilies);
    // No bitmap face, not even where a family falls back for a letter it lacks.
    font.setStyleHint(QFont::SansSerif, QFont::ForceOutline);
    font.setPixelSize(static_cast<int>(std::lround(points * kDesignDotsPerInch / kPointsPerInch)));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace kevo
