#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ui/platform/platform_services.h"

namespace kevo {

// Stands in for the desktop: the open dialog returns whatever the test chose, and every request
// is kept for the test to look at.
class FakePlatformServices final : public PlatformServices {
public:
    struct OpenRequest {
        QWidget* parent;
        QString title;
        QString startLocation;
        QStringList filters;
        QString selectedFilter;
    };

    QString getOpenFileName(QWidget* parent, const QString& title, const QString& startLocation,
                            const QStringList& filters, const QString& selectedFilter) override {
        openRequests.append({parent, title, startLocation, filters, selectedFilter});
        return chosenFile;
    }

    bool openUrl(const QUrl& url) override {
        openedUrls.append(url);
        return true;
    }

    // What the next dialog hands back; empty as when the user cancels.
    QString chosenFile;
    QList<OpenRequest> openRequests;
    QList<QUrl> openedUrls;
};

}  // namespace kevo
