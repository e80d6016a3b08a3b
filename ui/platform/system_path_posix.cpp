#include <QFile>

#include "ui/platform/system_path.h"

namespace kevo {

std::filesystem::path systemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Every path has its bytes.
std::optional<std::string> recordedPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace kevo
