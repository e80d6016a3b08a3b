#pragma once

#include "ui/platform/platform_services.h"

#include <QList>
#include <QUrl>

namespace kevo {

// Stands in for the desktop: records every address handed over and never shows a dialog.
class FakePlatformServices final : public PlatformServices {
public:
    QString getOpenFileName(QWidget* /*parent*/, const QString& /*title*/,
                            const QString& /*startLocation*/,
                            const QStringList& /*filters*/) override {
        return {};
    }

    bool openUrl(const QUrl& url) override {
        openedUrls.append(url);
        return true;
    }

    QList<QUrl> openedUrls;
};

}  // namespace kevo
