/*
 * Runs the main window through opens, drops and saves, then checks what the user is told of the
 * outcome: the path box's text, colour, tool tip and accessible description, and the notes on the
 * lamps. The first tests call the text functions directly or open real files with the engine, with
 * no window; the others start one through the test bench, act on it by clicks and drop events, and
 * read the widgets back. Each window test follows one order: any obstacles on disk first, then the
 * window, then the language and the file, then the action. The window and its temporary folders
 * belong to the bench and are renewed by init and cleanup around each data row.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/chain_scanner.h"
#include "engine/option_table.h"
#include "engine/random_access_file.h"
#include "prefs/caption_table.h"
#include "ui/main_window/failure_texts.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/tests/window_test_bench.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"
#include "ui/widgets/designed_font.h"

namespace kevo {

namespace {

// The path box's width as designed: 4935 twips.
constexpr int kPathBoxPixels = 329;

// Lists of expected texts are built in this order but read by the enum's numeric value, so the two
// must agree: Russian 0, Ukrainian 1, English 2. A language added in the middle of the enum would
// shift each hand-written list below.
constexpr std::array kLanguagesInOrder{Language::Russian, Language::Ukrainian, Language::English};

// A status left out here is not tested for a reason of its own, nor compared with the reasons of
// the others.
constexpr std::array kStatuses{
    PassStatus::Ok,    PassStatus::NotFound,   PassStatus::NotAFile,    PassStatus::AccessDenied,
    PassStatus::InUse, PassStatus::ReadFailed, PassStatus::WriteFailed, PassStatus::FileChanged,
};

// The length is passed on, so the view need not end in a null character.
QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The pointer is used as a C string in row names, so the name behind the view has to be
// null-terminated; the view's length is lost here.
const char* languageName(Language language) {
    return LanguageNameOf(language).data();
}

// A file with the option keys given, in the order given, each with its value digit.
QByteArray fileWithKeys(const QList<QByteArray>& keys) {
    // The keys must come after the [Options] line, which closes this preamble. With an empty list
    // the file ends there: still a file the window opens, for tests where no option matters.
    QByteArray bytes("[MAIN]\r\n  MAP Moscow/load.ini\r\n[Options]\r\n");
    for (const QByteArray& key : keys) {
        // For EasyRadar this adds the line "  EasyRadar =1", so each option given starts switched
        // on and a test can tell a changed option by its being off.
        bytes += "  " + key + " =1\r\n";
    }
    return bytes;
}

// The table's order is the one the scan follows through a file; a test that wants keys out of
// reach starts from this list and swaps two of them.
QList<QByteArray> keysInOrder() {
    QList<QByteArray> keys;
    for (const OptionKey& key : OptionKeys) {
        keys.append(QByteArray(key.text.data(), static_cast<qsizetype>(key.text.size())));
    }
    return keys;
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& color) {
    // Undoes the sRGB curve for a channel from 0 to 1: a straight line near black, a power above
    // it. For 0xC0 the channel is 0.753 and the result about 0.527.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so a grey has the luminance of its single channel value: 0.527 for
    // 0xC0C0C0.
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// Sorting the two by luminance makes the order of the arguments irrelevant and keeps the ratio at
// 1 or more. Black on 0xC0C0C0 gives (0.527 + 0.05) / (0 + 0.05), about 11.5.
double contrast(const QColor& one, const QColor& other) {
    const double lighter = std::max(luminance(one), luminance(other));
    const double darker = std::min(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

// The state the window is brought to before the path box is looked at.
enum class Happening {
    NothingYet,
    Opened,
    // No file is open before this drop, unlike the two drops below, so there is no earlier file to
    // keep.
    MissingFileDropped,
    FolderDroppedOverOpenFile,
    TwoFilesDroppedOverOpenFile,
    SavedFileDeleted,
    Saved,
    // The same click as Saved; the difference is made before the window starts, by blocking both
    // places for the preferences file.
    SavedWithoutSettings,
};

}  // namespace

}  // namespace kevo

// Test data columns carry these types inside QVariant, which needs them declared as metatypes. The
// macro has to stand at global scope, after the type is complete, so the namespace is closed above
// and opened again below.
Q_DECLARE_METATYPE(kevo::Happening)
Q_DECLARE_METATYPE(kevo::Language)
Q_DECLARE_METATYPE(kevo::PassStatus)
Q_DECLARE_METATYPE(std::error_code)

namespace kevo {

// QObject has to stay the first base, since moc requires it. The bench is a private base that
// supplies the window, the folders and helpers such as click and open.
class FeedbackTest : public QObject, WindowTestBench {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup by name around each test function, and around each row when
    // there is data, so no row inherits a window or files from the one before.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending;
    // renaming one without the other breaks the pair.
    void statusReasonsInEveryLanguage_data();
    void statusReasonsInEveryLanguage();
    void systemReasonsUsersMeet_data();
    void systemReasonsUsersMeet();
    void reasonsOfRealFailures_data();
    void reasonsOfRealFailures();

    void pathBoxTellsWhatHappened_data();
    void pathBoxTellsWhatHappened();
    void hoverShowsTheWholeStory_data();
    void hoverShowsTheWholeStory();
    void pathCanBeSelectedAndCopied();
    void longNameLeavesTheReasonInSight();
    void colorsAreReadableOnTheBox();
    void confirmationLastsAWhile();
    void settingsFailureShowsAfterTheConfirmation();
    void confirmationIsHeardByAScreenReader_data();
    void confirmationIsHeardByAScreenReader();
    void keysOutOfOrderAreNotCalledMissing_data();
    void keysOutOfOrderAreNotCalledMissing();

private:
    // These helpers stay out of the private slots, as Qt Test would otherwise take them for tests.
    QLineEdit& pathBox() const;
    void dropFiles(const QStringList& paths);
    void chooseLanguage(Language language);
};

void FeedbackTest::init() {
    // When this check fails, Qt Test skips the test function, so tests can rely on the bench's
    // folders being there.
    QVERIFY(setUp());
}

void FeedbackTest::cleanup() {
    // The tool tip belongs to the application, not to the window under test, so tearing down the
    // window alone is not relied on to remove a tip left by a hover.
    QToolTip::hideText();
    tearDown();
}

// Looks the box up anew at each call, so the window must have been started. The function returns a
// reference and cannot use QVERIFY, which returns nothing, so a missing box ends the whole run.
QLineEdit& FeedbackTest::pathBox() const {
    auto* box = m_window->findChild<QLineEdit*>(QString::fromLatin1(kPathBox));
    if (box == nullptr) {
        qFatal("no path box");
    }
    return *box;
}

// Lets the files go over a lamp, as a file manager drops them.
void FeedbackTest::dropFiles(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    const QWidget* lamp = m_window->findChild<QWidget*>(QStringLiteral("Image8"));
    // The events go to the window's handle rather than to the lamp, so the point has to be in the
    // window's coordinates; Qt then finds the widget under it.
    const QPoint at = lamp->mapTo(m_window.get(), lamp->rect().center());
    // The drag has to enter before the drop: Qt hands a drop to the widget that took the drag, and
    // without one the drop would reach nobody. Both events point at the same local mime data,
    // which outlives them.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window->windowHandle(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window->windowHandle(), &dropped);
    QVERIFY(dropped.isAccepted());
}

// Goes through the language's button as a user does, so the window's own switching code is tested
// along with the texts.
void FeedbackTest::chooseLanguage(Language language) {
    for (const LanguageButtonRow& row : kLanguageButtonRows) {
        if (row.language == language) {
            click(row.name);
        }
    }
}

void FeedbackTest::statusReasonsInEveryLanguage_data() {
    QTest::addColumn<PassStatus>("status");
    QTest::addColumn<Language>("language");
    // Eight statuses in three languages make 24 rows, each named after both so that a failure
    // points at its pair.
    for (const PassStatus status : kStatuses) {
        for (const Language language : kLanguagesInOrder) {
            QTest::addRow("%s in %s", Reason(status).data(), languageName(language))
                << status << language;
        }
    }
}

void FeedbackTest::statusReasonsInEveryLanguage() {
    QFETCH(PassStatus, status);
    QFETCH(Language, language);
    const QString reason = statusReason(language, status);
    QVERIFY(!reason.isEmpty());
    // English is the engine's own, which kevo-cli prints too; the others are their own words.
    if (language == Language::English) {
        QCOMPARE(reason, utf8(Reason(status)));
    } else {
        QVERIFY(reason != utf8(Reason(status)));
    }
    // No two statuses read alike in one language.
    for (const PassStatus other : kStatuses) {
        // The status itself is passed over, as it would always equal its own reason.
        if (other != status) {
            QVERIFY2(statusReason(language, other) != reason, Reason(other).data());
        }
    }
    // Ok has a reason text like the others, but it is not a failure, so there is no failure
    // message to check for it.
    if (status == PassStatus::Ok) {
        return;
    }
    // Nothing is opened here; the path only feeds the texts, so it need not exist. The Cyrillic
    // name with a space shows that the name comes through whole.
    const QString file = QDir::toNativeSeparators(QStringLiteral("/missions/Бой 1.mis"));
    for (const Failure::Action action : {Failure::Action::Open, Failure::Action::Save}) {
        const Failure failure{action, status, {}, {file}};
        // The box says what failed and why in words that fit it, then names the file; the tool
        // tip says all and gives the whole path.
        const QString summary = failureSummary(language, failure);
        const QString named = QString::fromUtf8(" · Бой 1.mis");
        QVERIFY2(summary.endsWith(named), qPrintable(summary));
        // Only the part before the name has to fit. The name's 12 characters, separator included,
        // are cut off and the rest is measured in the box's font against its 329 pixels; a long
        // name may be shortened, but the reason may not.
        QVERIFY2(QFontMetrics(designedFont()).horizontalAdvance(summary.chopped(named.size())) <
                     kPathBoxPixels,
                 qPrintable(summary));
        // The failure carries no system error, so the reason stands alone, with no second reason
        // in brackets after it.
        QCOMPARE(describeFailure(language, failure),
                 failureHeadline(language, action) + QStringLiteral(": ") + reason + u'\n' + file);
    }
}

void FeedbackTest::systemReasonsUsersMeet_data() {
    QTest::addColumn<std::error_code>("error");
    QTest::addColumn<QStringList>("reasons");  // Russian, Ukrainian, English
    const auto portable = [](std::errc condition) { return std::make_error_code(condition); };
    // For errors that should read exactly like one of the engine's statuses; the expected words
    // come from statusReason, so rewording a status needs no change here.
    const auto same = [](PassStatus status) {
        QStringList texts;
        for (const Language language : kLanguagesInOrder) {
            texts.append(statusReason(language, status));
        }
        return texts;
    };
    // For errors more exact than any status, whose words are spelled out here in the order
    // Russian, Ukrainian, English.
    const auto own = [](const char* russian, const char* ukrainian, const char* english) {
        return QStringList{QString::fromUtf8(russian), QString::fromUtf8(ukrainian),
                           QString::fromUtf8(english)};
    };
    QTest::newRow("no such file") << portable(std::errc::no_such_file_or_directory)
                                  << same(PassStatus::NotFound);
    // A plain file stands where the path needs a folder, so the file asked for cannot exist
    // either, and the user is told simply that it was not found.
    QTest::newRow("a folder on the way")
        << portable(std::errc::not_a_directory) << same(PassStatus::NotFound);
    QTest::newRow("access denied")
        << portable(std::errc::permission_denied) << same(PassStatus::AccessDenied);
    QTest::newRow("not permitted")
        << portable(std::errc::operation_not_permitted) << same(PassStatus::AccessDenied);
    QTest::newRow("busy") << portable(std::errc::device_or_resource_busy)
                          << same(PassStatus::InUse);
    QTest::newRow("program file busy")
        << portable(std::errc::text_file_busy) << same(PassStatus::InUse);
    // On POSIX systems a lock asked for without waiting reports this code when someone else holds
    // it, hence the words for a file in use.
    QTest::newRow("locked") << portable(std::errc::resource_unavailable_try_again)
                            << same(PassStatus::InUse);
    QTest::newRow("the engine's not a regular file")
        << portable(std::errc::invalid_argument) << same(PassStatus::NotAFile);
    QTest::newRow("read-only file system")
        << portable(std::errc::read_only_file_system)
        << own("диск открыт только для чтения", "диск відкрито лише для читання",
               "the disk is read-only");
    QTest::newRow("no space") << portable(std::errc::no_space_on_device)
                              << own("на диске нет места", "на диску немає місця",
                                     "the disk is full");
    QTest::newRow("a folder") << portable(std::errc::is_a_directory)
                              << own("это папка", "це тека", "it is a folder");
    QTest::newRow("cut short by another program")
        << FileCutShortError()
        << own("другая программа тем временем укоротила файл",
               "інша програма тим часом скоротила файл",
               "another program cut the file short meanwhile");
    // The rest stays in the system's own words, whatever the language.
    const std::error_code rare = portable(std::errc::io_error);
    // The expected text is asked of the engine instead of being written out, because the system's
    // wording differs between platforms.
    const QString system = utf8(SystemReason(rare));
    QTest::newRow("any other") << rare << QStringList{system, system, system};
}

void FeedbackTest::systemReasonsUsersMeet() {
    QFETCH(std::error_code, error);
    QFETCH(QStringList, reasons);
    for (const Language language : kLanguagesInOrder) {
        // The list is indexed by the enum's value, so its entries have to stand in the enum's
        // order.
        QCOMPARE(systemReason(language, error), reasons[static_cast<qsizetype>(language)]);
    }
}

// The descriptions end without a path, because the test passes a failure with no files. Only the
// folder row has a second reason in brackets: there the system's reason adds something, while in
// the other two it would repeat the status.
void FeedbackTest::reasonsOfRealFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("heldBySave");
    QTest::addColumn<PassStatus>("status");
    QTest::addColumn<QStringList>("described");  // Russian, Ukrainian, English
    QTest::newRow("no such file")
        << QStringLiteral("нет.mis") << false << false << PassStatus::NotFound
        << QStringList{QString::fromUtf8("Не удалось сохранить файл: файл не найден"),
                       QString::fromUtf8("Не вдалося зберегти файл: файл не знайдено"),
                       QStringLiteral("The file could not be saved: no such file")};
    QTest::newRow("a folder")
        << QStringLiteral("folder.mis") << true << false << PassStatus::NotAFile
        << QStringList{
               QString::fromUtf8("Не удалось сохранить файл: это не обычный файл (это папка)"),
               QString::fromUtf8("Не вдалося зберегти файл: це не звичайний файл (це тека)"),
               QStringLiteral("The file could not be saved: not a regular file (it is a folder)")};
    QTest::newRow("held by another save")
        << QStringLiteral("held.mis") << false << true << PassStatus::InUse
        << QStringList{QString::fromUtf8("Не удалось сохранить файл: файл занят другой программой"),
                       QString::fromUtf8("Не вдалося зберегти файл: файл зайнятий іншою програмою"),
                       QStringLiteral("The file could not be saved: in use by another program")};
}

// The system's own codes of real failures, on this platform, are told in every language, once.
void FeedbackTest::reasonsOfRealFailures() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, heldBySave);
    QFETCH(PassStatus, status);
    QFETCH(QStringList, described);
    const QString path = m_files->filePath(name);
    // Declared outside the branches so that the first handle stays open until the test ends;
    // closed any earlier, it would no longer keep the second open out.
    OpenedFile holder;
    // With neither flag set nothing is created, and the path stays missing for the first row.
    if (folder) {
        QVERIFY(QDir().mkdir(path));
    } else if (heldBySave) {
        QVERIFY(writeAll(path, fileWithKeys(keysInOrder())));
        holder = RandomAccessFile::Open(systemPath(path), AccessMode::ReadWrite);
        QVERIFY(holder.file);
    }
    // In the held row this second open comes from the same process as the first and must still be
    // refused, so the hold has to count for each opened file and not for each process.
    const OpenedFile opened = RandomAccessFile::Open(systemPath(path), AccessMode::ReadWrite);
    QVERIFY(!opened.file);
    QCOMPARE(opened.status, status);
    // The system's code has to be kept beside the status, or the description would have nothing to
    // draw the bracketed reason from.
    QVERIFY(opened.error);
    for (const Language language : kLanguagesInOrder) {
        QCOMPARE(
            describeFailure(language, {Failure::Action::Save, opened.status, opened.error, {}}),
            described[static_cast<qsizetype>(language)]);
    }
}

// The paths lie in a temporary folder that differs from run to run, so the rows hold placeholders
// that the test fills in. The texts are Russian, the language the window shows here when no button
// has been clicked.
void FeedbackTest::pathBoxTellsWhatHappened_data() {
    QTest::addColumn<Happening>("happening");
    QTest::addColumn<QString>("shown");  // {open}: the open file's path; {name}: its name
    QTest::addColumn<QString>("tip");    // likewise; {other}: the path of what failed
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("nothing yet") << Happening::NothingYet << QString() << QString() << false
                                 << false;
    QTest::newRow("opened") << Happening::Opened << QStringLiteral("{open}")
                            << QStringLiteral("{open}") << false << true;
    QTest::newRow("missing file dropped, none open")
        << Happening::MissingFileDropped
        << QString::fromUtf8("Файл не открыт: файл не найден · нет.mis")
        << QString::fromUtf8("Не удалось открыть файл: файл не найден\n{other}") << true << false;
    QTest::newRow("folder dropped over an open file")
        << Happening::FolderDroppedOverOpenFile
        << QString::fromUtf8("Файл не открыт: не обычный файл · Папка")
        << QString::fromUtf8(
               "Не удалось открыть файл: это не обычный файл (это папка)\n{other}\n"
               "Открытым остаётся {open}")
        << true << true;
    // The tip lists the dropped files in the order of the drop, the other file first and the open
    // one second, and then names the open file again as the one that stays.
    QTest::newRow("two files dropped over an open file")
        << Happening::TwoFilesDroppedOverOpenFile
        << QString::fromUtf8("Несколько файлов сразу: откройте по одному")
        << QString::fromUtf8(
               "Несколько файлов сразу: откройте по одному\n{other}\n{open}\nОткрытым остаётся "
               "{open}")
        << true << true;
    // The file counts as loaded even after the failed save: what was open stays open, with its
    // changes.
    QTest::newRow("saved file deleted")
        << Happening::SavedFileDeleted
        << QString::fromUtf8("Файл не сохранён: файл не найден · Бой.mis")
        << QString::fromUtf8("Не удалось сохранить файл: файл не найден\n{open}") << true << true;
    QTest::newRow("saved") << Happening::Saved << QString::fromUtf8("Файл сохранён")
                           << QString::fromUtf8("Файл сохранён\n{open}") << false << true;
    // The box confirms the save, which did succeed, while the tip already tells of the settings.
    QTest::newRow("saved without the settings")
        << Happening::SavedWithoutSettings << QString::fromUtf8("Файл сохранён")
        << QString::fromUtf8(
               "Настройки не записаны: файл сохранён, но KEVO не запомнит его и язык\n{open}")
        << false << true;
}

void FeedbackTest::pathBoxTellsWhatHappened() {
    QFETCH(Happening, happening);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    QFETCH(bool, failed);
    QFETCH(bool, loaded);
    QString blockedUserFolder;
    if (happening == Happening::SavedWithoutSettings) {
        // Neither the program's folder nor the user's can take the preferences file.
        QVERIFY(QDir().mkdir(m_programFolder->filePath(QStringLiteral("KEVO_Settings.ini"))));
        blockedUserFolder = m_files->filePath(QStringLiteral("not_a_folder"));
        QVERIFY(writeAll(blockedUserFolder, "x"));
    }
    MainWindow& window = startWindow(blockedUserFolder);
    const QByteArray bytes = fileWithKeys(keysInOrder());
    const QString file = QDir::toNativeSeparators(optionFile(QString::fromUtf8("Бой.mis"), bytes));
    // Kept as the system writes it down: on Windows in the ANSI code page, which lacks the name's
    // letters, so there by its short form, taken while the file is there.
    const std::string recorded = recordedPath(file).value_or(std::string());
    QString other;
    if (happening != Happening::NothingYet && happening != Happening::MissingFileDropped) {
        // The file has each option on, so switching one off gives the window a state that differs
        // from the disk. Were the file silently read again after a failure, the option would be on
        // and the check at the end would notice.
        open(file);
        click("Image9");  // Map view off
    }
    switch (happening) {
        case Happening::NothingYet:
        case Happening::Opened:
            break;
        case Happening::MissingFileDropped:
            other = QDir::toNativeSeparators(m_files->filePath(QString::fromUtf8("нет.mis")));
            dropFiles({other});
            break;
        case Happening::FolderDroppedOverOpenFile:
            other = QDir::toNativeSeparators(m_files->filePath(QString::fromUtf8("Папка")));
            QVERIFY(QDir().mkdir(other));
            dropFiles({other});
            break;
        case Happening::TwoFilesDroppedOverOpenFile:
            // Both files exist and can be read, so their number is the only ground for refusing
            // them.
            other = QDir::toNativeSeparators(optionFile(QStringLiteral("two.mis"), bytes));
            dropFiles({other, file});
            break;
        case Happening::SavedFileDeleted:
            // Removed after the open, so the save meets a missing file; it must report that and
            // not create the file anew.
            QVERIFY(QFile::remove(file));
            click(kSaveButton);
            break;
        case Happening::Saved:
        case Happening::SavedWithoutSettings:
            click(kSaveButton);
            break;
    }
    // The text is taken by value because replace changes it in place. It replaces each occurrence,
    // which the tip for two files needs, as it names the open file twice.
    const auto filled = [&](QString text) {
        return text.replace(QStringLiteral("{open}"), file)
            .replace(QStringLiteral("{other}"), other);
    };
    QCOMPARE(pathBox().text(), filled(shown));
    QCOMPARE(pathBox().toolTip(), filled(tip));
    QCOMPARE(pathBox().accessibleDescription(), filled(tip));
    const bool saved =
        happening == Happening::Saved || happening == Happening::SavedWithoutSettings;
    // Dark red for a failure, dark green for a save, black for a plain path. A save without
    // settings is still green, since its failure is not yet shown in the box.
    const QColor expectedColor =
        failed ? QColor(0x8B, 0x00, 0x00) : (saved ? QColor(0x00, 0x50, 0x00) : QColor(Qt::black));
    QCOMPARE(pathBox().palette().color(QPalette::Text), expectedColor);
    // A failed open leaves the open file as it was: loaded, its options, its recorded path.
    QCOMPARE(window.fileLoaded(), loaded ? 1 : 0);
    if (loaded) {
        // Index 1 is the option switched off above, and index 0 is a neighbour left alone: the
        // change is kept, and nothing else moved with it.
        QCOMPARE(window.optionState().Get(OptionGroup::ViewFlags, 1), kOff);
        QCOMPARE(window.optionState().Get(OptionGroup::ViewFlags, 0), kOn);
        QCOMPARE(window.preferences().CurrentPath(), recorded);
    }
}

void FeedbackTest::hoverShowsTheWholeStory_data() {
    QTest::addColumn<bool>("fail");
    QTest::newRow("a file open") << false;
    QTest::newRow("a failed save") << true;
}

void FeedbackTest::hoverShowsTheWholeStory() {
    QFETCH(bool, fail);
    startWindow();
    const QString file =
        QDir::toNativeSeparators(optionFile(QStringLiteral("hover.mis"), fileWithKeys({})));
    open(file);
    if (fail) {
        QVERIFY(QFile::remove(file));
        click(kSaveButton);
    }
    QLineEdit& box = pathBox();
    // A widget with this attribute lets the pointer through to what lies beneath, and its own tip
    // would never appear.
    QVERIFY(!box.testAttribute(Qt::WA_TransparentForMouseEvents));
    // The pointer comes to rest over the box.
    const QPoint over = box.mapTo(m_window.get(), box.rect().center());
    // Two moves, the first 40 pixels to the left, make sure the pointer really travels over the
    // box; the tip's delay is started by movement.
    QTest::mouseMove(m_window->windowHandle(), over - QPoint(40, 0));
    QTest::mouseMove(m_window->windowHandle(), over);
    // The tip comes only after the pointer has rested a while, so the check is repeated until it
    // shows or the time runs out.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), box.toolTip());
    QVERIFY(QToolTip::text().endsWith(file));
    if (fail) {
        QVERIFY(
            QToolTip::text().startsWith(failureHeadline(Language::Russian, Failure::Action::Save)));
    }
}

void FeedbackTest::pathCanBeSelectedAndCopied() {
    startWindow();
    const QString file =
        QDir::toNativeSeparators(optionFile(QStringLiteral("copy me.mis"), fileWithKeys({})));
    open(file);
    QLineEdit& box = pathBox();
    QWindow* handle = m_window->windowHandle();
    // The drag runs at half height from one pixel inside the left edge to one pixel inside the
    // right, so it starts before the first letter and ends past the last.
    const QPoint start = box.mapTo(m_window.get(), QPoint(1, box.height() / 2));
    const QPoint end = box.mapTo(m_window.get(), QPoint(box.width() - 1, box.height() / 2));
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, end);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    QCOMPARE(box.selectedText(), file);
    // Emptied first, so that a text copied earlier cannot pass for the result of this copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), file);
    // Still the path: read-only, selecting changed nothing.
    QCOMPARE(box.text(), file);
}

void FeedbackTest::longNameLeavesTheReasonInSight() {
    startWindow();
    const QString file = QDir::toNativeSeparators(
        optionFile(QString::fromUtf8("Кампания 1943 года, Курская дуга, день третий, вылет "
                                     "второй, звено прикрытия.mis"),
                   fileWithKeys({})));
    open(file);
    QVERIFY(QFile::remove(file));
    click(kSaveButton);
    const QString shown = pathBox().text();
    QVERIFY2(shown.startsWith(QString::fromUtf8("Файл не сохранён: файл не найден · Кампания")),
             qPrintable(shown));
    // The ellipsis stands at the end, so it is the file's name that gives way and not the reason
    // in front of it.
    QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
    // Measured with the box's own font and width, since a text wider than the box would be cut off
    // without a sign.
    QVERIFY(pathBox().fontMetrics().horizontalAdvance(shown) < pathBox().width());
    QVERIFY(pathBox().toolTip().endsWith(file));
}

void FeedbackTest::colorsAreReadableOnTheBox() {
    startWindow();
    const QString file = optionFile(QStringLiteral("colors.mis"), fileWithKeys({}));
    open(file);
    const QColor grey = pathBox().palette().color(QPalette::Base);
    QCOMPARE(grey, QColor(0xC0, 0xC0, 0xC0));
    // The three colours are read one after another from the same box, each right after the step
    // that sets it: open, save, failed save. The file is removed only before the last.
    const double path = contrast(pathBox().palette().color(QPalette::Text), grey);
    click(kSaveButton);
    const double saved = contrast(pathBox().palette().color(QPalette::Text), grey);
    QVERIFY(QFile::remove(file));
    click(kSaveButton);
    const double failed = contrast(pathBox().palette().color(QPalette::Text), grey);
    for (const double ratio : {path, saved, failed}) {
        // 4.5 is WCAG's minimum at level AA for text of ordinary size. Against this grey, black
        // gives about 11.5, dark green 0x005000 about 5.4 and dark red 0x8B0000 about 5.5, so a
        // lighter red or green would soon fall below it.
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }
}

void FeedbackTest::confirmationLastsAWhile() {
    startWindow();
    const QString file =
        QDir::toNativeSeparators(optionFile(QStringLiteral("brief.mis"), fileWithKeys({})));
    open(file);
    click(kSaveButton);
    QCOMPARE(pathBox().text(), savedConfirmation(Language::Russian));
    // It follows the language while it lasts.
    chooseLanguage(Language::Ukrainian);
    QCOMPARE(pathBox().text(), savedConfirmation(Language::Ukrainian));
    // Waits for the confirmation to give way to the path. The 8000 milliseconds are a ceiling, not
    // a pause: the check passes as soon as the text matches.
    QTRY_COMPARE_WITH_TIMEOUT(pathBox().text(), file, 8000);
    QCOMPARE(pathBox().palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(pathBox().toolTip(), file);
    // Another save confirms again.
    click(kSaveButton);
    // Nothing was changed since the first save, yet the click must be answered again, or the user
    // could not tell that it worked.
    QCOMPARE(pathBox().text(), savedConfirmation(Language::Ukrainian));
}

void FeedbackTest::settingsFailureShowsAfterTheConfirmation() {
    // The same two obstacles as for a save without settings above, but here the test waits past
    // the confirmation to see what follows it.
    QVERIFY(QDir().mkdir(m_programFolder->filePath(QStringLiteral("KEVO_Settings.ini"))));
    const QString blockedUserFolder = m_files->filePath(QStringLiteral("not_a_folder"));
    QVERIFY(writeAll(blockedUserFolder, "x"));
    startWindow(blockedUserFolder);
    chooseLanguage(Language::English);
    const QString file =
        QDir::toNativeSeparators(optionFile(QStringLiteral("kept.trk"), fileWithKeys({})));
    open(file);
    click(kSaveButton);
    // The confirmation comes first, because the user's file was saved; the settings' failure takes
    // its place only when the confirmation runs out, and then in red.
    QCOMPARE(pathBox().text(), QStringLiteral("File saved"));
    QTRY_COMPARE_WITH_TIMEOUT(pathBox().text(), QStringLiteral("The settings could not be written"),
                              8000);
    QCOMPARE(pathBox().palette().color(QPalette::Text), QColor(0x8B, 0x00, 0x00));
    QCOMPARE(pathBox().toolTip(), QStringLiteral("The settings could not be written: the file was "
                                                 "saved, but KEVO will not remember it and the "
                                                 "language\n") +
                                      file);
}

void FeedbackTest::confirmationIsHeardByAScreenReader_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("heard");
    QTest::newRow("Russian") << Language::Russian << QString::fromUtf8("Файл сохранён");
    QTest::newRow("Ukrainian") << Language::Ukrainian << QString::fromUtf8("Файл збережено");
    QTest::newRow("English") << Language::English << QStringLiteral("File saved");
}

void FeedbackTest::confirmationIsHeardByAScreenReader() {
    QFETCH(Language, language);
    QFETCH(QString, heard);
    startWindow();
    chooseLanguage(language);
    const QString file =
        QDir::toNativeSeparators(optionFile(QStringLiteral("heard.mis"), fileWithKeys({})));
    open(file);
    // Qt keeps this interface in its cache and owns it, so it is not deleted here. It reads the
    // widget when asked, so it can be fetched before the save and queried after it.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&pathBox());
    QVERIFY(box != nullptr);
    // The description is what Qt's bridges pass on as changed; screen_reader_test hears that
    // over the real accessibility bus, which the offscreen platform has none of.
    click(kSaveButton);
    // The description carries the message and the path on two lines, while the value is just the
    // text in the box.
    QCOMPARE(box->text(QAccessible::Description), heard + u'\n' + file);
    QCOMPARE(box->text(QAccessible::Value), heard);
}

void FeedbackTest::keysOutOfOrderAreNotCalledMissing_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("note");
    QTest::newRow("Russian") << Language::Russian
                             << QString::fromUtf8(
                                    "Опция не найдена там, где файл хранит свои "
                                    "опции, поэтому KEVO не может её изменить");
    QTest::newRow("Ukrainian") << Language::Ukrainian
                               << QString::fromUtf8(
                                      "Опцію не знайдено там, де файл зберігає свої "
                                      "опції, тому KEVO не може її змінити");
    QTest::newRow("English") << Language::English
                             << QStringLiteral(
                                    "The option was not found where the file keeps its "
                                    "options, so KEVO cannot change it");
}

// Every key is in the file, two of them swapped: those the scan cannot reach where the file keeps
// its options are told as such, not as missing from the file.
void FeedbackTest::keysOutOfOrderAreNotCalledMissing() {
    QFETCH(Language, language);
    QFETCH(QString, note);
    startWindow();
    chooseLanguage(language);
    QList<QByteArray> keys = keysInOrder();
    const qsizetype radar = keys.indexOf("EasyRadar");
    const qsizetype flight = keys.indexOf("EasyFlight");
    // indexOf gives -1 for a key the table no longer has, and swapping with that index would be
    // out of range.
    QVERIFY(radar >= 0 && flight >= 0);
    keys.swapItemsAt(radar, flight);
    const QByteArray bytes = fileWithKeys(keys);
    open(optionFile(QStringLiteral("swapped.mis"), bytes));
    // The presence is optional and is read without a check in the loop below, so it has to be
    // there first.
    QVERIFY(m_window->presence().has_value());
    int unreachable = 0;
    for (const ToggleRow& row : kToggleRows) {
        const std::size_t option = optionOf(row);
        const QWidget* lamp = m_window->findChild<QWidget*>(QString::fromLatin1(row.lamp));
        if ((*m_window->presence())[option] == Presence::Absent) {
            ++unreachable;
            QCOMPARE(lamp->toolTip(), note);
        } else {
            // The note belongs to unreachable options alone; on a lamp whose option was found it
            // would be untrue.
            QVERIFY(lamp->toolTip() != note);
        }
    }
    // Without this the test would pass even if the swap put no option out of reach, as the note
    // would then never be compared.
    QVERIFY(unreachable > 0);
    // Shows that the swap lost no key, so calling any of them missing from the file would be
    // wrong.
    for (const QByteArray& key : keysInOrder()) {
        QVERIFY2(bytes.contains(key), key.constData());
    }
}

}  // namespace kevo

// Creates the application object that widgets need before running the slots. The include after it
// brings in moc's output, needed here because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(kevo::FeedbackTest)
#include "feedback_test.moc"
