#include "ui/platform/open_dialog.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>

namespace kevo {

namespace {

QString upToNul(const QString& path) {
    return path.left(path.indexOf(QChar(0)));
}

// The patterns of a "Name (*.ext *.other)" entry.
QStringList patternsOf(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open) {
        return {};
    }
    return filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

QString openDialogStart(const QString& lastFile) {
    const QString path = upToNul(lastFile);
    if (path.isEmpty()) {
        return {};
    }
    QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) {
        return path;
    }
    // A folder moved or deleted since: the dialog would otherwise open in the program's working
    // folder, far from where the files were.
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder) {
            return {};
        }
        folder = above;
    }
    return QDir::toNativeSeparators(folder);
}

QString openDialogFilter(const QString& lastFile, const QStringList& filters) {
    const QString name = QFileInfo(upToNul(lastFile)).fileName();
    for (const QString& filter : filters) {
        for (const QString& pattern : patternsOf(filter)) {
            if (!name.isEmpty() && QDir::match(pattern, name)) {
                return filter;
            }
        }
    }
    return filters.value(0);
}

}  // namespace kevo
