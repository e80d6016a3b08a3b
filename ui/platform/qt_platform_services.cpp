#include "ui/platform/platform_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace kevo {

QString QtPlatformServices::getOpenFileName(QWidget* parent, const QString& title,
                                            const QString& startLocation,
                                            const QStringList& filters) {
    QString selected = filters.value(0);
    // getOpenFileName only hands back files that exist, so loading never has to create one.
    return QFileDialog::getOpenFileName(parent, title, startLocation,
                                        filters.join(QStringLiteral(";;")), &selected);
}

bool QtPlatformServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace kevo
