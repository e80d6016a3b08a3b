// Where the open dialog starts and which filter it shows, from the last file: the rules, and
// Qt's own dialog as it opens with them.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ui/platform/open_dialog.h"
#include "ui/platform/platform_services.h"

namespace kevo {

namespace {

// The order matters: the track filter comes first and so is the fallback, which means a mission
// filter in a result can only come from a match.
const QStringList kFilters{QStringLiteral("Track Files (*.trk)"),
                           QStringLiteral("Mission Files (*.mis)")};

// Where a case's paths lie, in the test's folder.
enum class Place { LastFile, MissingFileInFolder, FileInMissingFolders, Nowhere };

// A file the size the dialog shows as "98.5 KiB", the size column's widest figure here.
constexpr int kFileBytes = 100'900;

bool makeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(kFileBytes, 'x')) == kFileBytes;
}

}  // namespace

}  // namespace kevo

// Lets the data tables carry a Place in a QVariant. It specialises a template of Qt's, so it has
// to stand outside kevo, and before the first use as a column.
Q_DECLARE_METATYPE(kevo::Place)

namespace kevo {

class OpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, so each row gets a fresh folder with the same two files.
    void init();

    void startFollowsTheLastFile_data();
    void startFollowsTheLastFile();
    void filterFollowsTheLastExtension_data();
    void filterFollowsTheLastExtension();
    void qtsDialogOpensWhereAskedWithRoomForItsColumns_data();
    void qtsDialogOpensWhereAskedWithRoomForItsColumns();

private:
    QString pathOf(Place place) const;

    // Assigning a new folder destroys the old one, which removes it from the disk with its files.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void OpenDialogTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(makeFile(m_folder->filePath(QStringLiteral("last.mis"))));
    QVERIFY(makeFile(m_folder->filePath(QStringLiteral("a track of a rather long name.trk"))));
}

// Builds the path only and creates nothing; init() has to have set m_folder.
QString OpenDialogTest::pathOf(Place place) const {
    switch (place) {
        case Place::LastFile:
            return m_folder->filePath(QStringLiteral("last.mis"));
        case Place::MissingFileInFolder:
            return m_folder->filePath(QStringLiteral("gone.mis"));
        case Place::FileInMissingFolders:
            // Neither folder exists, so openDialogStart climbs twice: from moved/away to moved,
            // then to the test's folder, which it returns.
            return m_folder->filePath(QStringLiteral("moved/away/last.mis"));
        case Place::Nowhere:
            return {};
    }
    return {};
}

void OpenDialogTest::startFollowsTheLastFile_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("suffix");  // after the path, as the preferences may hold it
    QTest::addColumn<bool>("startsAtTheFile");
    QTest::newRow("the last file") << Place::LastFile << QString() << true;
    // QStringLiteral keeps the length of the literal, so the NUL and the space after it reach
    // openDialogStart; a plain char pointer would end at the NUL.
    QTest::newRow("the last file, ended by a NUL")
        << Place::LastFile << QStringLiteral("\0 ") << true;
    // Only the folder is checked for existence, so the path of the missing file comes back whole.
    QTest::newRow("a file gone from its folder") << Place::MissingFileInFolder << QString() << true;
    QTest::newRow("a file whose folders are gone")
        << Place::FileInMissingFolders << QString() << false;
    QTest::newRow("no last file") << Place::Nowhere << QString() << false;
}

void OpenDialogTest::startFollowsTheLastFile() {
    QFETCH(Place, place);
    QFETCH(QString, suffix);
    QFETCH(bool, startsAtTheFile);
    const QString path = pathOf(place);
    const QString start = openDialogStart(path + suffix);
    if (startsAtTheFile) {
        // Compared with the path without its suffix: whatever follows the NUL must be gone.
        QCOMPARE(start, path);
    } else if (place == Place::Nowhere) {
        QVERIFY(start.isEmpty());
    } else {
        // The nearest folder above that still exists.
        QCOMPARE(start, QDir::toNativeSeparators(m_folder->path()));
    }
}

// These paths need not exist, since openDialogFilter looks only at the text of the file name.
void OpenDialogTest::filterFollowsTheLastExtension_data() {
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<QString>("filter");
    QTest::newRow("mission") << "/missions/a.mis"
                             << "Mission Files (*.mis)";
    QTest::newRow("track") << "/tracks/a.trk"
                           << "Track Files (*.trk)";
    // QDir::match ignores case, so *.mis takes A.MIS.
    QTest::newRow("mission in capitals") << "/missions/A.MIS"
                                         << "Mission Files (*.mis)";
    QTest::newRow("mission, ended by a NUL")
        << QStringLiteral("/missions/a.mis\0  ") << "Mission Files (*.mis)";
    QTest::newRow("another extension") << "/notes/a.txt"
                                       << "Track Files (*.trk)";
    // The pattern includes the dot, which this name lacks, so the first filter is returned.
    QTest::newRow("a name ending in mis") << "/notes/amis"
                                          << "Track Files (*.trk)";
    QTest::newRow("no last file") << ""
                                  << "Track Files (*.trk)";
}

void OpenDialogTest::filterFollowsTheLastExtension() {
    QFETCH(QString, lastFile);
    QFETCH(QString, filter);
    QCOMPARE(openDialogFilter(lastFile, kFilters), filter);
}

void OpenDialogTest::qtsDialogOpensWhereAskedWithRoomForItsColumns_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("offered");  // the name in the dialog's file name box
    QTest::newRow("the last file") << Place::LastFile << "last.mis";
    QTest::newRow("a file whose folders are gone") << Place::FileInMissingFolders << "";
}

void OpenDialogTest::qtsDialogOpensWhereAskedWithRoomForItsColumns() {
    QFETCH(Place, place);
    QFETCH(QString, offered);
    const QString last = pathOf(place);
    bool inspected = false;
    // getOpenFileName blocks in the dialog's own event loop, so the checks are queued beforehand
    // and run inside that loop.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        // A failed check returns from this lambda only. The guard still rejects the dialog then;
        // without it exec() would go on waiting for a user.
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Mission Files (*.mis)"));
        // Canonical paths, as the temporary folder may be reached through a symbolic link.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_folder->path()).canonicalPath());
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), offered);

        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view != nullptr);
        const QHeaderView& header = *view->header();
        // Once the folder is listed, every column holds its contents, the last one too.
        const auto fits = [&] {
            int used = 0;
            for (int column = 0; column < header.count(); ++column) {
                const int contents =
                    static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
                // A hidden section has size 0 and would otherwise count as too narrow for its
                // contents.
                if (header.isSectionHidden(column)) {
                    continue;
                }
                if (header.sectionSize(column) < contents) {
                    return false;
                }
                used += header.sectionSize(column);
            }
            // An empty view would fit trivially, so rows must be there first. The sum matters too:
            // columns of 200, 80 and 120 pixels need a viewport of at least 400, or the last one
            // is cut.
            return view->model()->rowCount(view->rootIndex()) > 0 &&
                   used <= view->viewport()->width();
        };
        // The folder is listed in the background and the columns are widened only after that, so
        // the check is repeated until it holds.
        QTRY_VERIFY(fits());
        QVERIFY(dialog->width() <= dialog->screen()->availableGeometry().width());
        inspected = true;
    });
    QtPlatformServices services;
    const QString chosen =
        services.getOpenFileName(nullptr, QStringLiteral("Open file"), openDialogStart(last),
                                 kFilters, openDialogFilter(last, kFilters));
    QVERIFY(chosen.isEmpty());
    // Stays false when a check in the lambda failed early or the lambda never ran.
    QVERIFY(inspected);
}

}  // namespace kevo

QTEST_MAIN(kevo::OpenDialogTest)
#include "open_dialog_test.moc"
