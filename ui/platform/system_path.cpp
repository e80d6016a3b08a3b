/*
 * Turns Qt's path text into a std::filesystem::path, by wide characters on Windows and by encoded
 * bytes elsewhere.
 */
#include "ui/platform/system_path.h"

#include <QDir>
#include <QFile>

namespace kevo {

std::filesystem::path systemPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace kevo
