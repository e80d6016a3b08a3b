#include <QDir>
#include <QImageReader>
#include <QStringList>

#include "ui/assets/picture_source.h"

namespace kevo::pictures {

// The build draws every picture at each usual Windows scale factor, from 100 % up, and compiles
// them in as ":/assets/<name>@<factor>.png" (":/assets/lamp_on@1.25.png").
namespace {

const QString kFolder = QStringLiteral(":/assets");

QString drawingAt(const QString& name, const QString& factor) {
    return kFolder + QLatin1Char('/') + name + QLatin1Char('@') + factor + QStringLiteral(".png");
}

bool covers(QSize drawing, QSize wanted) {
    return drawing.width() >= wanted.width() && drawing.height() >= wanted.height();
}

// A drawing that covers the wanted size beats one that does not; of two that cover it the
// smaller is better, of two that do not the larger.
bool better(QSize candidate, QSize best, QSize wanted) {
    const bool candidateCovers = covers(candidate, wanted);
    if (candidateCovers != covers(best, wanted)) {
        return candidateCovers;
    }
    return candidateCovers ? candidate.width() < best.width() : candidate.width() > best.width();
}

// The drawing to scale from, so that a picture is scaled down where it can be, never up but for
// a size beyond the largest drawing.
QString closestDrawing(const QString& name, QSize wanted) {
    // The drawings are picked out here, not by a QDir name filter: that is a regular expression,
    // and the static Windows build of Qt crashed freeing a regular expression's stack as the
    // thread that had used it (a drawing's) ended.
    const QString prefix = name + QLatin1Char('@');
    const QString suffix = QStringLiteral(".png");
    QString best;
    QSize bestSize;
    for (const QString& file : QDir(kFolder).entryList(QDir::Files)) {
        if (!file.startsWith(prefix) || !file.endsWith(suffix)) {
            continue;
        }
        const QString path = kFolder + QLatin1Char('/') + file;
        const QSize size = QImageReader(path).size();
        if (best.isEmpty() || better(size, bestSize, wanted)) {
            best = path;
            bestSize = size;
        }
    }
    return best;
}

}  // namespace

QSize designSize(const QString& name) {
    const QSize size = QImageReader(drawingAt(name, QStringLiteral("1"))).size();
    return size.isValid() ? size : QSize();
}

QImage draw(const QString& name, QSize deviceSize) {
    const QString path = closestDrawing(name, deviceSize);
    if (path.isEmpty() || deviceSize.isEmpty()) {
        return {};
    }
    QImage image(path);
    if (image.size() != deviceSize) {
        image = image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace kevo::pictures
