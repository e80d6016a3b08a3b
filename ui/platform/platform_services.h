#pragma once

#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

namespace kevo {

// The desktop services the windows use, behind one interface so that tests can stand in for the
// dialog and the shell without touching the desktop.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Shows the open-file dialog owned by parent, in startLocation (an existing folder, or a file
    // in one, whose name it offers). Returns the chosen existing file, or an empty string when the
    // user cancels. filters are "Name (*.ext)" entries; selectedFilter, one of them, is
    // preselected.
    virtual QString getOpenFileName(QWidget* parent, const QString& title,
                                    const QString& startLocation, const QStringList& filters,
                                    const QString& selectedFilter) = 0;

    // Hands a web or mailto address to the desktop's default handler.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The real services, from Qt.
class QtPlatformServices final : public PlatformServices {
public:
    QString getOpenFileName(QWidget* parent, const QString& title, const QString& startLocation,
                            const QStringList& filters, const QString& selectedFilter) override;
    bool openUrl(const QUrl& url) override;
};

}  // namespace kevo
