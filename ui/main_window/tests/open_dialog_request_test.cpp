// What the main window asks of the open dialog: where to start and which filter to show, from
// the last file the preferences name.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ui/main_window/main_window.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

// Qt Test runs the data slot first and then the test slot once per row. Each run builds a fresh
// temporary folder, writes a settings file naming the row's last file, and opens a real window on
// fake services. It then presses Ctrl+O and compares the request those services recorded with the
// row's expected start and filter.
class OpenDialogRequestTest : public QObject {
    Q_OBJECT

private slots:
    void dialogStartsAtTheLastFilesPlaceAndKind_data();
    void dialogStartsAtTheLastFilesPlaceAndKind();
};

void OpenDialogRequestTest::dialogStartsAtTheLastFilesPlaceAndKind_data() {
    QTest::addColumn<QString>("lastFile");  // in the test's folder; empty: no preferences
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("start");  // in the test's folder
    QTest::addColumn<QString>("filter");
    QTest::newRow("a mission") << "last.mis" << true << "last.mis"
                               << "Mission Files (*.mis)";
    QTest::newRow("a track") << "last.trk" << true << "last.trk"
                             << "Track Files (*.trk)";
    QTest::newRow("a mission gone from its folder") << "gone.mis" << false << "gone.mis"
                                                    << "Mission Files (*.mis)";
    // Neither "moved" nor "moved/away" is ever created, so the nearest folder left is the
    // temporary folder itself, which the empty start stands for here.
    QTest::newRow("a mission whose folders are gone") << "moved/away/last.mis" << false << ""
                                                      << "Mission Files (*.mis)";
    // With no last file, the empty start means an empty location instead, and the track filter is
    // expected.
    QTest::newRow("no last file") << "" << false << ""
                                  << "Track Files (*.trk)";
}

void OpenDialogRequestTest::dialogStartsAtTheLastFilesPlaceAndKind() {
    QFETCH(QString, lastFile);
    QFETCH(bool, fileExists);
    QFETCH(QString, start);
    QFETCH(QString, filter);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir files(folder.path());
    QVERIFY(files.mkpath(QStringLiteral("program")) && files.mkpath(QStringLiteral("user")));
    const QString last = QDir::toNativeSeparators(folder.filePath(lastFile));
    if (fileExists) {
        QFile file(last);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!lastFile.isEmpty()) {
        // This block's end closes the file, so its bytes are written out before the window is
        // created.
        QFile preferences(files.filePath(QStringLiteral("program/KEVO_Settings.ini")));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        // The file is opened without text translation, so the line ends are spelled out as \r\n.
        preferences.write("[Save Path]\r\n\r\n" + QFile::encodeName(last) +
                          "\r\n\r\n[Save Language]\r\n\r\nEnglish\r\n");
    }
    FakePlatformServices services;
    MainWindow window(services, systemPath(files.filePath(QStringLiteral("program"))),
                      systemPath(files.filePath(QStringLiteral("user"))));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // The count is checked with no wait after the key press, so the request must be made while the
    // key is handled. A mismatch leaves the test here, before front() could read an empty list.
    QCOMPARE(services.openRequests.size(), 1);
    const FakePlatformServices::OpenRequest& request = services.openRequests.front();
    // Where there is a last file, the dialog starts at it, or in the nearest folder of it left.
    const QString expectedStart = lastFile.isEmpty() ? QString()
                                  : start.isEmpty()
                                      ? QDir::toNativeSeparators(folder.path())
                                      : QDir::toNativeSeparators(folder.filePath(start));
    QCOMPARE(request.startLocation, expectedStart);
    QCOMPARE(request.selectedFilter, filter);
    // The selected filter must also be among those offered, spelled identically.
    QVERIFY(request.filters.contains(filter));
}

}  // namespace kevo

QTEST_MAIN(kevo::OpenDialogRequestTest)
#include "open_dialog_request_test.moc"
