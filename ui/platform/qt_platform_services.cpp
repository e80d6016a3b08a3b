#include "ui/platform/platform_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace kevo {

namespace {

// Widens every column of the detail view to its contents and the dialog to hold them all, within
// the screen.
void fitColumns(QFileDialog& dialog, QTreeView& view) {
    QHeaderView& header = *view.header();
    int needed = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column)) {
            continue;
        }
        // QTreeView keeps its own width of a column's contents to itself; QAbstractItemView tells.
        const int contents = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
        const int fitting = std::max(contents, header.sectionSizeHint(column));
        header.resizeSection(column, std::max(header.sectionSize(column), fitting));
        needed += header.sectionSize(column);
    }
    const int missing = needed - view.viewport()->width();
    if (missing <= 0) {
        return;
    }
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen()) {
        width = std::min(width, screen->availableGeometry().width());
    }
    dialog.resize(width, dialog.height());
}

// Qt's own dialog, which shows where the desktop offers none of its own, opens at a size that
// cuts its columns, the file sizes first of all; once it has listed its folder it makes room for
// them. A desktop's own dialog, as on Windows, sizes itself: it has no such view.
void fitColumnsOnceListed(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (model == nullptr || view == nullptr) {
        return;
    }
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                     [&dialog, view] { fitColumns(dialog, *view); });
}

}  // namespace

QString QtPlatformServices::getOpenFileName(QWidget* parent, const QString& title,
                                            const QString& startLocation,
                                            const QStringList& filters,
                                            const QString& selectedFilter) {
    QFileDialog dialog(parent, title, startLocation);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only files that exist come back, so loading never has to create one.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selectedFilter);
    fitColumnsOnceListed(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles().value(0);
}

bool QtPlatformServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace kevo
