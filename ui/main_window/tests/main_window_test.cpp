/*
 * Runs the real main window as a user would, with mouse, key and drag events sent to its system
 * window, while fake platform services answer the open dialog. A typical test writes a mission
 * file as exact bytes, starts the window, opens the file, works some controls, saves, and compares
 * the whole file with the bytes expected. The small builders at the top make those bytes, so an
 * unexpected change anywhere in the file fails the comparison. Window, fake services and temporary
 * folders come from the test bench, set up before and torn down after each data row. Preferences
 * or folders that the window should find at its start must be put in place before startWindow().
 */
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegion>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <array>
#include <memory>

#include "engine/option_table.h"
#include "engine/random_access_file.h"
#include "prefs/caption_table.h"
#include "ui/main_window/failure_texts.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/tests/window_test_bench.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"
#include "ui/twips.h"

namespace kevo {

namespace {

constexpr Qt::MouseButton kLeft = Qt::LeftButton;
constexpr Qt::MouseButton kRight = Qt::RightButton;
constexpr Qt::MouseButton kMiddle = Qt::MiddleButton;

// The path box's text while a failure stands, and after a save.
const QColor kFailureColor(0x8B, 0x00, 0x00);
const QColor kSuccessColor(0x00, 0x50, 0x00);

// A mission file in the simulator's layout: every key followed by two bytes and its digit, in
// the order the simulator writes them, with text before and after. Keys missing from digits get
// '0'.
QByteArray missionFile(const QMap<QByteArray, char>& digits) {
    // The map is looked up by the exact key text. A name that is in OptionKeys nowhere is passed
    // over without a word, so a misspelt key gives a file with '0' in the place meant to differ.
    QByteArray bytes("[MAIN]\r\n  MAP Moscow/load.ini\r\n[Options]\r\n");
    for (const OptionKey& key : OptionKeys) {
        const QByteArray text(key.text.data(), static_cast<qsizetype>(key.text.size()));
        // The two bytes between key and digit are the space and the equals sign:
        // missionFile({{"PadLock", '1'}}) holds "  PadLock =1" and "  Immortal =0", each ended by
        // CR LF.
        bytes += "  " + text + " =" + digits.value(text, '0') + "\r\n";
    }
    // A key after the map filter lies beyond the end of every pass.
    bytes += "[Wing]\r\n  Immortal =2\r\n";
    // The stray Immortal =2 makes an overrun visible. A boolean 2 reads as off and is saved as 0,
    // so a pass that went on into [Wing] would turn this 2 into another digit and break the
    // comparison of the whole file.
    return bytes;
}

// A file whose options hold only the keys given, in the order given, each with its value byte.
QByteArray fileWithKeys(const QList<std::pair<QByteArray, char>>& keys) {
    // Unlike missionFile(), this adds no defaults and no section after the options: a key not
    // listed is missing from the file. The value is one raw byte and need not be a digit, which is
    // how the tests make unreadable values.
    QByteArray bytes("[MAIN]\r\n[Options]\r\n");
    for (const auto& [key, value] : keys) {
        bytes += "  " + key + " =" + value + "\r\n";
    }
    return bytes;
}

// Every key in the simulator's order but those left out, each with the value byte '1'.
QList<std::pair<QByteArray, char>> keysWithout(const QSet<QByteArray>& leftOut) {
    // A list and not a map, because the order of the keys matters to the file and because callers
    // change single entries by position before writing them.
    QList<std::pair<QByteArray, char>> keys;
    for (const OptionKey& key : OptionKeys) {
        const QByteArray text(key.text.data(), static_cast<qsizetype>(key.text.size()));
        if (!leftOut.contains(text)) {
            keys.append({text, '1'});
        }
    }
    return keys;
}

// The map filter gets a digit of its own because it carries three options in one: 1 for My plane,
// 2 for Allied units and 4 for Enemy units. So allDigits('1', '7') turns every option on, since 1
// + 2 + 4 = 7, and allDigits('0', '0') turns every one off.
QMap<QByteArray, char> allDigits(char boolean, char mapFilter) {
    QMap<QByteArray, char> digits;
    for (const OptionKey& key : OptionKeys) {
        digits.insert(QByteArray(key.text.data(), static_cast<qsizetype>(key.text.size())),
                      key.kind == KeyKind::MapFilter ? mapFilter : boolean);
    }
    return digits;
}

// A path as the window shows and records it: the way the system writes paths, with backslashes
// on Windows, whatever the dialog handed over.
QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The exact bytes of a preferences file: each heading is followed by an empty line and then its
// value, with CR LF throughout. The path comes as bytes, already encoded, because the file holds
// it in the system's encoding and not as Unicode text.
QByteArray preferencesFile(const QByteArray& path, const QByteArray& language) {
    return "[Save Path]\r\n\r\n" + path + "\r\n\r\n[Save Language]\r\n\r\n" + language + "\r\n";
}

// The length is handed over with the pointer because a string_view need not end in a zero byte.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The control must be a QLabel, since the result of the cast is used unchecked. Images are
// compared by their pixels, so two labels with equal pictures match even where each has a pixmap
// of its own.
QImage pictureOf(const QWidget* control) {
    return qobject_cast<const QLabel*>(control)->pixmap().toImage();
}

// The ways a file goes bad between its opening and the save. Each must be applied after the load,
// since a test needs the file to open normally first.
enum class Breakage { ReadOnly, Deleted, TurnedIntoFolder };

// How a file reaches the window: the open dialog, or a drop on one of its controls.
enum class Route { Dialog, DroppedOnPathBox, DroppedOnLamp, DroppedOnTitleStrip };

// What became of a drag: whether the window took it when it came in and when it was let go, and
// how.
struct DropOutcome {
    // The defaults are the answer for a refused drag: when the window does not take it on entry,
    // no drop is sent, and dropped and action stay as they are here.
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

QList<QUrl> localFiles(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// The presence of every option of Options, by name: those not named are held.
using PresenceByName = QMap<QString, Presence>;

// Stops the whole test program with qFatal, not QVERIFY: QVERIFY returns without a value and so
// cannot be used in a function that returns a pointer. Callers may use the result without checking
// it.
QAccessibleInterface* accessible(QWidget* widget) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
    if (found == nullptr) {
        qFatal("%s has no accessible interface", qPrintable(widget->objectName()));
    }
    return found;
}

}  // namespace

}  // namespace kevo

// These stand outside the namespace because the macro specialises a template of Qt's at global
// scope, and before the tests because addColumn and QFETCH need the types registered.
// PresenceByName also gives the map type a name without a comma, which the macro would take for
// the end of its argument.
Q_DECLARE_METATYPE(kevo::Breakage)
Q_DECLARE_METATYPE(kevo::Route)
Q_DECLARE_METATYPE(kevo::PresenceByName)

namespace kevo {

// Qt Test runs the private slots as tests in the order declared, calling init() before and
// cleanup() after each one, and again for each row of a matching _data slot. No window, file or
// option therefore carries over from one row to the next. QObject has to be the first base for
// moc; the bench is a private base that supplies the window and its helpers. Helpers belong in the
// plain private part, where Qt Test does not take them for tests.
class MainWindowTest : public QObject, WindowTestBench {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowShape();
    void controlGeometry_data();
    void controlGeometry();
    void toggleFlipsOption_data();
    void toggleFlipsOption();
    void doubleClickFlipsOnce_data();
    void doubleClickFlipsOnce();
    void loadUpdatesEveryLamp();
    void pressFeedback_data();
    void pressFeedback();
    void bigButtonPress_data();
    void bigButtonPress();
    void titleStripButtons_data();
    void titleStripButtons();
    void aboutIsPlacedAndModal();
    void saveBeforeOpenDoesNothing();
    void cancelKeepsPathOptionsAndFileLoaded();
    void fileFromOutsideOpensAsFromTheDialog_data();
    void fileFromOutsideOpensAsFromTheDialog();
    void severalFilesOpenNone_data();
    void severalFilesOpenNone();
    void dragWithoutALocalFileIsRefused_data();
    void dragWithoutALocalFileIsRefused();
    void dropIsNeverTakenAsAMove_data();
    void dropIsNeverTakenAsAMove();
    void fileDroppedDuringASaveOpensAfterIt();
    void openToggleSaveCycle();
    void saveWritesTheOpenedFileWhateverItsName();
    void languageSwitchChangesAllTargets();
    void dragFallbackMovesByPointerTravel_data();
    void dragFallbackMovesByPointerTravel();
    void backgroundDoesNotDrag();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void failedSaveShowsInPathBox_data();
    void failedSaveShowsInPathBox();
    void saveOfAFileInUseShowsInPathBox();
    void everyFailureHasItsReasonInEveryLanguage();
    void unrecordedPreferencesShowInPathBox();
    void optionsTheFileLacksAreAbsent_data();
    void optionsTheFileLacksAreAbsent();
    void everyLoadRecomputesTheAbsentOptions();
    void absentNoteFollowsTheLanguage();
    void keyShortcuts();
    void shortcutsWaitWhileTheCardIsShown();
    void keysActOnNothingBeforeTheFirstTab();
    void tabSkipsAbsentOptions();
    void keysPressTheFocusedControl();
    void pathBoxTakesNoTyping();
    void optionsAreAccessibleCheckBoxes();
    void pictureButtonsAreNamedButtons();
    void qtTextsFollowTheLanguage();

private:
    // The default offers a copy or a move, so an ordinary drop in these tests also leaves the
    // window to choose between the two. Pass possible to narrow the offer.
    DropOutcome drop(const QMimeData& data, const char* target,
                     Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction);
    DropOutcome drop(const QList<QUrl>& urls, const char* target = kPathBox);
    void openBy(Route route, const QString& path);
    QString preferencesPath() const;
    QString captionValue(const CaptionTarget& target) const;
    bool lampShows(const ToggleRow& row, char value) const;
    void activate();
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString focused() const;
};

void MainWindowTest::init() {
    // When the bench cannot be set up, the failure here makes Qt Test skip the test function, so
    // the tests need not check the bench's members.
    QVERIFY(setUp());
}

void MainWindowTest::cleanup() {
    tearDown();
}

// Drags data over the window onto target and lets it go there, as a file manager does: the
// window's system window hands the events on to the control under the pointer, or to the window
// where that control takes no drops.
DropOutcome MainWindowTest::drop(const QMimeData& data, const char* target,
                                 Qt::DropActions possible) {
    // Both events are sent directly and handled before sendEvent returns, so data needs to live
    // only as long as this call. The enter event takes whole pixels and the drop takes fractions,
    // hence the one conversion.
    const QPointF at = inWindow(target);
    DropOutcome outcome;
    QDragEnterEvent enter(at.toPoint(), possible, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle(), &enter);
    outcome.entered = enter.isAccepted();
    // A drag refused on entry gets no drop, just as the system would never deliver one. A test for
    // refusal therefore looks at entered, and a test for the action taken has to make sure of
    // dropped first.
    if (outcome.entered) {
        QDropEvent dropped(at, possible, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle(), &dropped);
        outcome.dropped = dropped.isAccepted();
        // Read after the event was handled: this is the action the window settled on, and the one
        // the program at the other end of a real drag would be told.
        outcome.action = dropped.dropAction();
    }
    return outcome;
}

// The files as a file manager drags them: as addresses, and as text for programs that take text.
DropOutcome MainWindowTest::drop(const QList<QUrl>& urls, const char* target) {
    QMimeData data;
    data.setUrls(urls);
    QStringList text;
    for (const QUrl& url : urls) {
        // A file goes into the text as its plain path and any other address in full. Having both
        // forms in one drag means the window has to go by the addresses, whatever the text says.
        text.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    data.setText(text.join(u'\n'));
    return drop(data, target);
}

// A failed QVERIFY in here ends this helper but not the test that called it, which goes on with
// the failure already recorded. The dialog route is the yardstick, and the three drops differ just
// in the control under the pointer.
void MainWindowTest::openBy(Route route, const QString& path) {
    switch (route) {
        case Route::Dialog:
            open(path);
            return;
        case Route::DroppedOnPathBox:
            QVERIFY(drop(localFiles({path}), kPathBox).dropped);
            return;
        case Route::DroppedOnLamp:
            QVERIFY(drop(localFiles({path}), "Image8").dropped);
            return;
        case Route::DroppedOnTitleStrip:
            QVERIFY(drop(localFiles({path}), kTitleStrip).dropped);
            return;
    }
}

QString MainWindowTest::preferencesPath() const {
    // The file in the program's own folder. Its presence after a click tells the tests whether a
    // save got as far as recording the preferences, so several of them check that it is not there.
    return m_programFolder->filePath(QStringLiteral("KEVO_Settings.ini"));
}

QString MainWindowTest::captionValue(const CaptionTarget& target) const {
    // Reads the text where the user would meet it: a label's caption, a control's tool tip, or the
    // title kept for the open dialog, which belongs to no control. A target of the Caption kind
    // must be a QLabel, as the cast is not checked.
    const QString name = text(target.control);
    switch (target.kind) {
        case CaptionKind::Caption:
            return qobject_cast<QLabel*>(control(name.toLatin1().constData()))->text();
        case CaptionKind::ToolTip:
            return control(name.toLatin1().constData())->toolTip();
        case CaptionKind::DialogTitle:
            return m_window->dialogTitle();
    }
    return {};
}

// Has to come before key() in a test, because key() sends to the window that holds the keyboard
// and a window just shown need not hold it yet. The wait lets the window system catch up, and
// qFatal ends the run when activation never comes.
void MainWindowTest::activate() {
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get())) {
        qFatal("the main window did not become active");
    }
}

// A key pressed and let go in whichever window has the keyboard.
void MainWindowTest::key(int key, Qt::KeyboardModifiers modifiers) {
    // The receiver is looked up at each call: after F1 the keys go to the card, not to the main
    // window. A test that means the main window whatever is in front sends to handle() instead.
    QTest::keyClick(QGuiApplication::focusWindow(), static_cast<Qt::Key>(key), modifiers);
}

// Empty when no widget has the focus, so it can be compared with a name without a null check.
QString MainWindowTest::focused() const {
    const QWidget* widget = QApplication::focusWidget();
    return widget == nullptr ? QString() : widget->objectName();
}

bool MainWindowTest::lampShows(const ToggleRow& row, char value) const {
    // Both sides must agree: the option state holds value, and the lamp's picture equals the
    // matching template's. A lamp repainted without its option, or an option changed without a
    // repaint, counts as wrong. A value other than kOn is compared with the off picture.
    const char* look = value == kOn ? kLampOnTemplate : kLampOffTemplate;
    const Option& option = Options[optionOf(row)];
    return m_window->optionState().Get(option.group, option.index) == value &&
           pictureOf(control(row.lamp)) == pictureOf(control(look));
}

void MainWindowTest::windowShape() {
    MainWindow& window = startWindow();
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("KEVO"));
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.isWindow());
    QCOMPARE(window.size(), QSize(501, 291));
    // Equal smallest and largest sizes are what make the window impossible to resize.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // With this attribute tool tips appear even while another window is active.
    QVERIFY(window.testAttribute(Qt::WA_AlwaysShowToolTips));
    QVERIFY(!window.windowIcon().isNull());

    // The 40 x 40 corner ellipses leave each corner's tip outside the window and the edges'
    // middles inside.
    const QRegion shape = window.mask();
    // The probes on the diagonal bracket the curve of radius 20 around (20, 20). The point (4, 4)
    // is 16 away both ways, about 22.6 in all, so outside; (8, 8) is 12 away both ways, about 17,
    // so inside. The points near the lower right corner mirror these.
    const struct {
        QPoint point;
        bool inside;
    } probes[] = {
        {{0, 0}, false},  {{500, 0}, false},   {{0, 290}, false},  {{500, 290}, false},
        {{4, 4}, false},  {{496, 286}, false}, {{8, 8}, true},     {{492, 282}, true},
        {{250, 0}, true}, {{250, 290}, true},  {{0, 145}, true},   {{500, 145}, true},
        {{20, 1}, true},  {{1, 20}, true},     {{250, 145}, true},
    };
    for (const auto& probe : probes) {
        QVERIFY2(shape.contains(probe.point) == probe.inside,
                 qPrintable(QStringLiteral("%1,%2").arg(probe.point.x()).arg(probe.point.y())));
    }
}

void MainWindowTest::controlGeometry_data() {
    // Twips as designed; auto-sized labels have no width.
    QTest::addColumn<QString>("name");
    // The QRect serves merely to carry four numbers in twips. It becomes pixels in
    // controlGeometry(), so do not compare it with a widget's geometry directly.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("visible");
    // Fifteen twips make a pixel, and the result is rounded: a top of 1800 becomes 120, while 400
    // becomes 27. Width and height 0 mark a label sized by its caption, whose real size depends on
    // the font and so cannot stand in the table.
    const struct {
        const char* name;
        int left, top, width, height;
        bool visible;
    } rows[] = {
        {"Image31", 0, 0, 7500, 465, true},       {"Image17", 6480, 60, 345, 330, true},
        {"Image15", 6960, 80, 345, 330, true},    {"Label2", 240, 480, 0, 0, true},
        {"Shape3", 120, 720, 495, 375, true},     {"Shape1", 360, 720, 4935, 375, true},
        {"Shape2", 5040, 720, 495, 375, true},    {"Text1", 360, 810, 4935, 240, true},
        {"Picture5", 5520, 720, 360, 360, true},  {"Image16", 6360, 720, 435, 255, true},
        {"Image18", 6360, 1080, 435, 255, true},  {"Image19", 6360, 1440, 435, 255, true},
        {"Label8", 240, 1200, 0, 0, true},        {"Label1", 240, 2680, 0, 0, true},
        {"Label17", 3120, 1200, 0, 0, true},      {"Picture1", 6120, 1800, 960, 645, true},
        {"Picture6", 6120, 2640, 960, 645, true}, {"Picture7", 6120, 3480, 960, 645, true},
        {"Image6", 6960, 720, 270, 270, false},   {"Image7", 6960, 1080, 270, 270, false},
        {"Image20", 6960, 1440, 270, 270, false}, {"Image8", 240, 1440, 270, 270, true},
        {"Label9", 530, 1480, 0, 0, true},        {"Image9", 240, 1740, 270, 270, true},
        {"Label10", 530, 1780, 0, 0, true},       {"Image10", 240, 2040, 270, 270, true},
        {"Label11", 530, 2080, 0, 0, true},       {"Image11", 240, 2340, 270, 270, true},
        {"Label12", 530, 2380, 0, 0, true},       {"Image12", 240, 2940, 270, 270, true},
        {"Label13", 525, 2985, 0, 0, true},       {"Image13", 240, 3240, 270, 270, true},
        {"Label14", 525, 3285, 0, 0, true},       {"Image14", 240, 3540, 270, 270, true},
        {"Label15", 525, 3585, 0, 0, true},       {"Image30", 240, 3840, 270, 270, true},
        {"Label28", 525, 3885, 0, 0, true},       {"Image21", 3120, 1440, 270, 270, true},
        {"Label18", 3410, 1485, 0, 0, true},      {"Image22", 3120, 1740, 270, 270, true},
        {"Label19", 3410, 1785, 0, 0, true},      {"Image23", 3120, 2040, 270, 270, true},
        {"Label20", 3410, 2085, 0, 0, true},      {"Image24", 3120, 2340, 270, 270, true},
        {"Label21", 3410, 2385, 0, 0, true},      {"Image25", 3120, 2640, 270, 270, true},
        {"Label22", 3410, 2685, 0, 0, true},      {"Image26", 3120, 2940, 270, 270, true},
        {"Label23", 3410, 2985, 0, 0, true},      {"Image27", 3120, 3240, 270, 270, true},
        {"Label24", 3410, 3285, 0, 0, true},      {"Image28", 3120, 3540, 270, 270, true},
        {"Label25", 3410, 3585, 0, 0, true},      {"Image29", 3120, 3840, 270, 270, true},
        {"Label26", 3410, 3885, 0, 0, true},
    };
    for (const auto& row : rows) {
        // The control's name is also the name of the data row, so a failure report says at once
        // which control is out of place.
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << QRect(row.left, row.top, row.width, row.height) << row.visible;
    }
}

void MainWindowTest::controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(bool, visible);
    startWindow();
    const QWidget* target = control(name.toLatin1().constData());
    // Hidden controls are checked as well, for place and size as much as for being hidden: a row
    // with visible false still goes through the comparisons below.
    QCOMPARE(target->isVisible(), visible);
    if (twips.width() == 0) {
        // An auto-sized label sits at its place and is exactly as big as its caption.
        QCOMPARE(target->pos(), twipsToPixels(twips.left(), twips.top()));
        // The size a label asks for is compared with the size it has, which holds whatever font
        // the system supplies. The check for text that follows keeps an empty label from passing.
        QCOMPARE(target->size(), target->sizeHint());
        QVERIFY(!qobject_cast<const QLabel*>(target)->text().isEmpty());
    } else {
        QCOMPARE(target->geometry(),
                 twipsRectToPixels(twips.left(), twips.top(), twips.width(), twips.height()));
    }
}

void MainWindowTest::toggleFlipsOption_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onCaption");
    QTest::addColumn<Qt::MouseButton>("button");
    // Pairing left with the lamp and right with the caption covers both buttons and both places
    // with two rows for each option, not four.
    for (int row = 0; row < static_cast<int>(kToggleRows.size()); ++row) {
        // Both buttons click; each row is clicked once on its lamp and once on its caption.
        QTest::addRow("%s left", kToggleRows[row].lamp) << row << false << kLeft;
        QTest::addRow("%s right", kToggleRows[row].caption) << row << true << kRight;
    }
}

void MainWindowTest::toggleFlipsOption() {
    QFETCH(int, row);
    QFETCH(bool, onCaption);
    QFETCH(Qt::MouseButton, button);
    startWindow();
    // Starts from a window with no file loaded, where the options can be worked already and all of
    // them are off.
    const ToggleRow& toggleRow = kToggleRows[row];
    const char* target = onCaption ? toggleRow.caption : toggleRow.lamp;

    click(target, button);
    QVERIFY(lampShows(toggleRow, kOn));
    // All the other lamps must stay dark, which catches a lamp wired to its neighbour's option. It
    // matters most for the three map options, which share one key in the file but must flip one at
    // a time. Comparing addresses works because both references point into the same table.
    for (const ToggleRow& other : kToggleRows) {
        if (&other != &toggleRow) {
            QVERIFY2(lampShows(other, kOff), other.lamp);
        }
    }
    // The second click goes to the same place and must undo the first, so the option is flipped
    // and not merely switched on.
    click(target, button);
    QVERIFY(lampShows(toggleRow, kOff));
    // The middle button presses but never clicks.
    click(target, kMiddle);
    QVERIFY(lampShows(toggleRow, kOff));
}

void MainWindowTest::doubleClickFlipsOnce_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("row");
    // The number is the place in kToggleRows: 0 is the row of lamp Image8, and 16 the row with
    // caption Label26. Reordering that table means changing these numbers too.
    QTest::newRow("lamp Image8") << QStringLiteral("Image8") << 0;
    QTest::newRow("caption Label26") << QStringLiteral("Label26") << 16;
}

void MainWindowTest::doubleClickFlipsOnce() {
    QFETCH(QString, target);
    QFETCH(int, row);
    startWindow();
    // A double click brings two presses and two releases. If both counted as clicks, the lamp
    // would be on and then off again, so finding it on shows that just one did.
    QTest::mouseDClick(handle(), kLeft, {}, inWindow(target.toLatin1().constData()));
    QVERIFY(lampShows(kToggleRows[row], kOn));
}

void MainWindowTest::loadUpdatesEveryLamp() {
    startWindow();
    // The two loads go from all off to all on and back. The second shows that a load replaces the
    // options held before, as nothing of the first file may stay lit.
    open(optionFile(QStringLiteral("all_on.mis"), missionFile(allDigits('1', '7'))));
    for (const ToggleRow& row : kToggleRows) {
        QVERIFY2(lampShows(row, kOn), row.lamp);
    }
    open(optionFile(QStringLiteral("all_off.trk"), missionFile(allDigits('0', '0'))));
    for (const ToggleRow& row : kToggleRows) {
        QVERIFY2(lampShows(row, kOff), row.lamp);
    }
}

// releaseTop is the designed top in twips, to which the button must return. The rows mix all three
// mouse buttons, the middle one included: it sinks a button although it never clicks.
void MainWindowTest::pressFeedback_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("releaseTop");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("Image15") << QStringLiteral("Image15") << 80 << kLeft;
    QTest::newRow("Image17") << QStringLiteral("Image17") << 60 << kRight;
    QTest::newRow("Image16") << QStringLiteral("Image16") << 720 << kMiddle;
    QTest::newRow("Image18") << QStringLiteral("Image18") << 1080 << kLeft;
    QTest::newRow("Image19") << QStringLiteral("Image19") << 1440 << kLeft;
    QTest::newRow("Picture1") << QStringLiteral("Picture1") << 1800 << kLeft;
    QTest::newRow("Picture6") << QStringLiteral("Picture6") << 2640 << kRight;
    QTest::newRow("Picture7") << QStringLiteral("Picture7") << 3480 << kLeft;
    QTest::newRow("Picture5 back at its designed top")
        << QStringLiteral("Picture5") << 720 << kLeft;
}

void MainWindowTest::pressFeedback() {
    QFETCH(QString, name);
    QFETCH(int, releaseTop);
    QFETCH(Qt::MouseButton, button);
    MainWindow& window = startWindow();
    const QByteArray controlName = name.toLatin1();
    const QWidget* target = control(controlName.constData());
    const int left = target->x();
    const QString language = text(window.preferences().LanguageName());

    // The second round starts from where the first left the button. One that came back a pixel
    // short would creep down the window and fail here.
    for (int round = 0; round < 2; ++round) {
        QTest::mousePress(handle(), button, {}, inWindow(controlName.constData()));
        // A pressed button sits 30 twips lower, which is 2 pixels: Picture1 goes from 1800 twips,
        // pixel 120, to 1830 twips, pixel 122. The sum is made in twips and converted once, so
        // that it rounds as the window does for tops that are no whole number of pixels. The left
        // edge must not move.
        QCOMPARE(target->pos(), QPoint(left, twipsToPixels(releaseTop + 30)));
        // Released over the window's background: the button still comes back, and nothing acts.
        QTest::mouseRelease(handle(), button, {}, QPoint(250, 280));
        QCOMPARE(target->pos(), QPoint(left, twipsToPixels(releaseTop)));
    }
    // The checks cover what a click on these buttons could have done: close or minimise the
    // window, ask for a file, change the language, or show the card.
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QVERIFY(m_services->openRequests.isEmpty());
    QCOMPARE(text(window.preferences().LanguageName()), language);
    QVERIFY(window.findChild<QDialog*>() == nullptr);
}

void MainWindowTest::bigButtonPress_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("onFace");
    const char* buttons[] = {"Picture1", "Picture6", "Picture7"};
    // Points are pixels from the button's top left corner. A button of 960 by 645 twips is 64 by
    // 43 pixels, so (62, 41) lies one pixel in from the far corner and (32, 21) in the middle. The
    // last two points mirror each other through (31, 21); both lie beside the face because the
    // oval leans.
    const struct {
        const char* place;
        QPoint point;
        bool onFace;
    } places[] = {
        {"top-left corner", {1, 1}, false},
        {"bottom-right corner", {62, 41}, false},
        {"top-right corner", {62, 1}, false},
        {"face centre", {32, 21}, true},
        {"face left of centre", {16, 21}, true},
        {"above the leaning oval's left", {12, 6}, false},
        {"below the leaning oval's right", {50, 36}, false},
    };
    for (const char* button : buttons) {
        for (const auto& place : places) {
            QTest::addRow("%s %s", button, place.place)
                << QString::fromLatin1(button) << place.point << place.onFace;
        }
    }
}

void MainWindowTest::bigButtonPress() {
    QFETCH(QString, name);
    QFETCH(QPoint, point);
    QFETCH(bool, onFace);
    MainWindow& window = startWindow();
    const QString file = optionFile(QStringLiteral("cycle.mis"), missionFile({}));
    open(file);
    // Turning an option on gives the save something to write. Without it the file would come out
    // as it went in, and a working save could not be told from none.
    click("Image8");
    const QByteArray buttonName = name.toLatin1();
    const QWidget* button = control(buttonName.constData());
    const QPoint designed = button->pos();

    QTest::mousePress(handle(), kLeft, {}, inWindow(buttonName.constData(), point));
    // Beside the face the button does not even sink, so the shape of the face counts from the
    // press on and not just for the click.
    QCOMPARE(button->pos(), onFace ? designed + QPoint(0, twipsToPixels(30)) : designed);
    QTest::mouseRelease(handle(), kLeft, {}, inWindow(buttonName.constData(), point));
    QCOMPARE(button->pos(), designed);

    // All three effects are worked out for each button and each place, so a click must have its
    // own effect and neither of the others. A save counts only if both the mission file changed
    // and the preferences were written.
    const bool saved = QFile::exists(preferencesPath()) && readAll(file) != missionFile({});
    const bool aboutShown = window.findChild<QDialog*>(QStringLiteral("Form2")) != nullptr;
    const bool closed = !window.isVisible();
    QCOMPARE(saved, onFace && name == QLatin1String("Picture1"));
    QCOMPARE(aboutShown, onFace && name == QLatin1String("Picture6"));
    QCOMPARE(closed, onFace && name == QLatin1String("Picture7"));
}

void MainWindowTest::titleStripButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("minimizes");
    QTest::newRow("Image17 minimises") << QStringLiteral("Image17") << true;
    QTest::newRow("Image15 closes") << QStringLiteral("Image15") << false;
}

void MainWindowTest::titleStripButtons() {
    QFETCH(QString, name);
    QFETCH(bool, minimizes);
    MainWindow& window = startWindow();
    click(name.toLatin1().constData());
    // Qt still calls a minimised window visible, whereas a closed one is neither visible nor
    // minimised. That is why both questions have the same expected answer.
    QCOMPARE(window.isMinimized(), minimizes);
    QCOMPARE(window.isVisible(), minimizes);
    // Closing or minimising records nothing: the preferences are written by a save.
    QVERIFY(!QFile::exists(preferencesPath()));
}

void MainWindowTest::aboutIsPlacedAndModal() {
    MainWindow& window = startWindow();
    click(kAboutButton);
    auto* about = window.findChild<QDialog*>(QStringLiteral("Form2"));
    QVERIFY(about != nullptr);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowModality(), Qt::ApplicationModal);
    // 1500 twips right of and 400 twips below the main window's corner.
    QCOMPARE(about->pos(), window.pos() + QPoint(100, 27));
    // The closed card is deleted, but not at once, so the test has to wait. The QPointer turns
    // null when that happens, where the plain pointer would be left dangling. Do not use about
    // after this point.
    QPointer<QDialog> shown(about);
    about->close();
    QTRY_VERIFY(shown.isNull());
    // Each showing gets a card of its own.
    click(kAboutButton);
    // The old card is known to be gone by now, so the one found here must be new.
    QVERIFY(window.findChild<QDialog*>(QStringLiteral("Form2")) != nullptr);
}

void MainWindowTest::saveBeforeOpenDoesNothing() {
    const QByteArray bytes = missionFile(allDigits('1', '7'));
    const QString file = optionFile(QStringLiteral("named.mis"), bytes);
    // As a copy on Windows writes them: the path with backslashes.
    const QByteArray preferences = preferencesFile(QFile::encodeName(shownPath(file)), "English");
    // Has to be written before the window starts, as the window reads its language and last path
    // then.
    QVERIFY(writeAll(preferencesPath(), preferences));
    MainWindow& window = startWindow();
    // The preferences name the file and choose English, but nothing is loaded yet.
    QCOMPARE(window.dialogTitle(), QStringLiteral("Open file"));
    QCOMPARE(window.fileLoaded(), 0);
    QVERIFY(qobject_cast<QLineEdit*>(control(kPathBox))->text().isEmpty());

    // The window now holds one option on, while the file has all of them on. Had the save gone to
    // the file named in the preferences, the bytes would differ.
    click("Image9");
    click(kSaveButton);
    QCOMPARE(readAll(file), bytes);
    QCOMPARE(readAll(preferencesPath()), preferences);
    QCOMPARE(window.fileLoaded(), 0);

    // The dialog starts at the file the preferences name.
    open(QString());
    // An empty path stands for a dialog that was cancelled. The request itself is still recorded,
    // which is how the test learns where the dialog would have started.
    QCOMPARE(m_services->openRequests.size(), 1);
    QCOMPARE(m_services->openRequests.front().startLocation, shownPath(file));
}

void MainWindowTest::cancelKeepsPathOptionsAndFileLoaded() {
    MainWindow& window = startWindow();
    const QString file = optionFile(QStringLiteral("first.trk"), missionFile(allDigits('1', '7')));
    open(file);
    // Switches one option off so that the window differs from its file. If the cancelled dialog
    // made the window load the file again, this lamp would be lit afterwards.
    click("Image23");
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));

    open(QString());
    // Two requests: one from opening the file and one from the dialog that was cancelled.
    QCOMPARE(m_services->openRequests.size(), 2);
    QCOMPARE(pathBox->text(), shownPath(file));
    QCOMPARE(text(window.preferences().CurrentPath()), shownPath(file));
    QCOMPARE(window.fileLoaded(), 1);
    for (const ToggleRow& row : kToggleRows) {
        // qstrcmp returns 0 for equal text. The lamp names are C strings, for which == would
        // compare addresses.
        QVERIFY2(lampShows(row, qstrcmp(row.lamp, "Image23") == 0 ? kOff : kOn), row.lamp);
    }
}

void MainWindowTest::fileFromOutsideOpensAsFromTheDialog_data() {
    QTest::addColumn<Route>("route");
    QTest::newRow("open dialog") << Route::Dialog;
    QTest::newRow("dropped on the path box") << Route::DroppedOnPathBox;
    QTest::newRow("dropped on a lamp") << Route::DroppedOnLamp;
    QTest::newRow("dropped on the title strip") << Route::DroppedOnTitleStrip;
}

void MainWindowTest::fileFromOutsideOpensAsFromTheDialog() {
    QFETCH(Route, route);
    MainWindow& window = startWindow();
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));

    // A file that is not there fails as it does from the dialog, in the path box.
    const QString missing = m_files->filePath(QStringLiteral("нет такого.mis"));
    openBy(route, missing);
    // The drop itself was taken, as openBy() has checked. That the file is missing comes out when
    // it is read, so the failure shows in the path box and not as a refused drag.
    QCOMPARE(window.fileLoaded(), 0);
    QCOMPARE(
        pathBox->text(),
        failureSummary(Language::Russian,
                       {Failure::Action::Open, PassStatus::NotFound, {}, {shownPath(missing)}}));

    // The name mixes Ukrainian and Greek letters with a symbol, so no single ANSI code page holds
    // them all. PadLock is the one option on, and its lamp shows that this very file was read.
    const QString file =
        optionFile(QStringLiteral("Місія ✈ Ω.trk"), missionFile({{"PadLock", '1'}}));
    openBy(route, file);
    QCOMPARE(window.fileLoaded(), 1);
    QCOMPARE(pathBox->text(), shownPath(file));
    QCOMPARE(pathBox->toolTip(), shownPath(file));
    // Kept as bytes that name the file: on Windows in the ANSI code page, which lacks most of the
    // name's letters, so there by the file's short form, never with question marks.
    const QByteArray recorded = QByteArray::fromStdString(window.preferences().CurrentPath());
#ifndef Q_OS_WIN
    // Away from Windows the recorded bytes are simply the encoded path, so they can be compared
    // outright.
    QCOMPARE(recorded, QFile::encodeName(shownPath(file)));
#endif
    QVERIFY2(!recorded.contains('?'), recorded.constData());
    // Asks what really matters about the recorded bytes, whatever their form: decoded again, they
    // must lead to a file with the contents written above.
    QCOMPARE(readAll(QFile::decodeName(recorded)), missionFile({{"PadLock", '1'}}));
    for (const ToggleRow& row : kToggleRows) {
        QVERIFY2(lampShows(row, qstrcmp(row.lamp, "Image21") == 0 ? kOn : kOff), row.lamp);
    }

    click("Image8");  // External view on
    click(kSaveButton);
    // Both digits are expected: the one that was loaded and left alone, and the one switched on in
    // the window. A save that wrote only the changes to a blank state would lose PadLock.
    QCOMPARE(readAll(file), missionFile({{"PadLock", '1'}, {"ExternalView", '1'}}));
    QCOMPARE(readAll(preferencesPath()), preferencesFile(recorded, "Russian"));
}

void MainWindowTest::severalFilesOpenNone_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("withWebAddress");
    QTest::newRow("two dropped") << Route::DroppedOnLamp << false;
    QTest::newRow("a file and a web address dropped") << Route::DroppedOnPathBox << true;
}

void MainWindowTest::severalFilesOpenNone() {
    QFETCH(Route, route);
    QFETCH(bool, withWebAddress);
    MainWindow& window = startWindow();
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    const QString first = optionFile(QStringLiteral("first.mis"), missionFile(allDigits('1', '7')));
    const QString second = optionFile(QStringLiteral("second.mis"), missionFile({}));
    // The second file stands first in the list, so a window that simply took the first entry would
    // load all options off. The checks after first has been opened would then find dark lamps.
    QList<QUrl> urls = localFiles({second});
    if (withWebAddress) {
        urls.append(QUrl(QStringLiteral("https://example.com/third.mis")));
    } else {
        urls.append(QUrl::fromLocalFile(first));
    }
    const auto giveBoth = [&] {
        // The drop counts as taken although no file is opened. The window accepts it so that it
        // can say in the path box why nothing happened.
        const DropOutcome outcome = drop(urls, route == Route::DroppedOnLamp ? "Image8" : kPathBox);
        QVERIFY(outcome.dropped);
    };

    // Before any file the empty path box says so, in the chosen language.
    giveBoth();
    QCOMPARE(window.fileLoaded(), 0);
    // Each click must put the message standing in the path box into the new language without
    // another drop. The checks after the loop expect English, so they rely on English being the
    // last row of this table.
    for (const LanguageButtonRow& row : kLanguageButtonRows) {
        click(row.name);
        QCOMPARE(pathBox->text(), failureHeadline(row.language, Failure::Action::SeveralFiles));
    }
    QCOMPARE(pathBox->palette().color(QPalette::Text), kFailureColor);

    // With a file open, it stays open and its options as they were.
    open(first);
    giveBoth();
    QCOMPARE(window.fileLoaded(), 1);
    for (const ToggleRow& row : kToggleRows) {
        // Lit lamps prove that nothing was loaded: the second file has every option off, and first
        // has every option on.
        QVERIFY2(lampShows(row, kOn), row.lamp);
    }
    QCOMPARE(pathBox->text(), failureHeadline(Language::English, Failure::Action::SeveralFiles));
    // The path box has room for the headline alone. The tool tip begins with the same headline and
    // ends by naming the file that is still open.
    QVERIFY(pathBox->toolTip().startsWith(
        failureHeadline(Language::English, Failure::Action::SeveralFiles)));
    QVERIFY(pathBox->toolTip().endsWith(stillOpenNote(Language::English, shownPath(first))));
}

void MainWindowTest::dragWithoutALocalFileIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("text") << QStringLiteral("/tmp/options.mis") << QList<QUrl>{};
    // An address that names no local file is refused, and so is the row above, where the path is
    // right but comes as text. It takes a file address for the window to accept a drag.
    QTest::newRow("web address") << QString()
                                 << QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.mis"))};
}

void MainWindowTest::dragWithoutALocalFileIsRefused() {
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    MainWindow& window = startWindow();
    QMimeData data;
    if (!text.isEmpty()) {
        data.setText(text);
    }
    if (!urls.isEmpty()) {
        data.setUrls(urls);
    }
    // The path box is the telling target, being a line edit, a kind of widget that can take
    // dropped text by itself. The lamp and the title strip stand for the rest of the window.
    for (const char* target : {kPathBox, "Image8", kTitleStrip}) {
        QVERIFY2(!drop(data, target).entered, target);
    }
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    QVERIFY(pathBox->text().isEmpty());
    QVERIFY(pathBox->placeholderText().isEmpty());
    QCOMPARE(window.fileLoaded(), 0);
}

void MainWindowTest::dropIsNeverTakenAsAMove_data() {
    QTest::addColumn<Qt::DropActions>("possible");
    QTest::addColumn<Qt::DropAction>("taken");
    // taken is the action the window should settle on, with IgnoreAction for a drag it should
    // refuse. Copy and link leave the source alone, so either will do when it is on offer.
    QTest::newRow("copy or move") << Qt::DropActions(Qt::CopyAction | Qt::MoveAction)
                                  << Qt::CopyAction;
    QTest::newRow("link or move") << Qt::DropActions(Qt::LinkAction | Qt::MoveAction)
                                  << Qt::LinkAction;
    QTest::newRow("move only") << Qt::DropActions(Qt::MoveAction) << Qt::IgnoreAction;
}

void MainWindowTest::dropIsNeverTakenAsAMove() {
    QFETCH(Qt::DropActions, possible);
    QFETCH(Qt::DropAction, taken);
    MainWindow& window = startWindow();
    const QString file = optionFile(QStringLiteral("kept.mis"), missionFile({}));
    QMimeData data;
    data.setUrls(localFiles({file}));
    const DropOutcome outcome = drop(data, "Image8", possible);
    const bool opens = taken != Qt::IgnoreAction;
    QCOMPARE(outcome.entered, opens);
    QCOMPARE(outcome.dropped, opens);
    // A refused drag never reached the drop, so there is no action to compare.
    if (opens) {
        QCOMPARE(outcome.action, taken);
    }
    QCOMPARE(window.fileLoaded(), opens ? 1 : 0);
    // In a move, the program that started the drag removes the original once the drop is reported
    // as one. An answer of "move" could therefore cost the user the mission file.
    QVERIFY(QFileInfo::exists(file));
}

void MainWindowTest::fileDroppedDuringASaveOpensAfterIt() {
    MainWindow& window = startWindow();
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    const QString first = optionFile(QStringLiteral("first.mis"), missionFile({}));
    // A boolean "2" reads as off, which a save of this file would write as "0".
    const QByteArray secondBytes = missionFile({{"Immortal", '2'}});
    const QString second = optionFile(QStringLiteral("second.mis"), secondBytes);
    open(first);
    click("Image8");  // External view on

    // The file is let go over the window just as the save begins: the drop's messages come from
    // the program dragging it, not as input, and get through while the save lets the screen catch
    // up before its pass.
    DropOutcome outcome;
    // The call is queued and runs when events are next handled, which is inside the save started
    // by the click below. The lambda refers to local variables, so it must have run before this
    // function returns; the check of outcome.dropped confirms that it has.
    QMetaObject::invokeMethod(
        &window, [&] { outcome = drop(localFiles({second}), "Image8"); }, Qt::QueuedConnection);
    click(kSaveButton);
    QVERIFY(outcome.dropped);
    // The first file gets the option that was on when the save began, and the second is untouched.
    // Were the dropped file loaded in the middle of the save, the first would be written with the
    // second's options, or the second be written over.
    QCOMPARE(readAll(first), missionFile({{"ExternalView", '1'}}));
    QCOMPARE(readAll(second), secondBytes);
    // The drop is taken during the save, but the file is opened afterwards, once events are
    // handled again. Hence the wait.
    QTRY_COMPARE(pathBox->text(), shownPath(second));
    // All digits of the second file read as off, so the option switched on for the first file must
    // be off now.
    QCOMPARE(window.optionState().Get(OptionGroup::ViewFlags, 0), kOff);
    // Opening must not write either: the 2 would be a 0 if the save had been run again for the new
    // file.
    QCOMPARE(readAll(second), secondBytes);
}

void MainWindowTest::openToggleSaveCycle() {
    MainWindow& window = startWindow();
    // A boolean "2" reads as off; map filter 5 is My plane and Enemy units.
    const QString file = optionFile(
        QStringLiteral("cycle.mis"),
        missionFile(
            {{"Immortal", '2'}, {"PadLock", '1'}, {"AwacsViewFilter", '5'}, {"MiniHUD", '1'}}));
    open(file);
    QCOMPARE(m_services->openRequests.size(), 1);
    // The reference points into the fake's list of requests, so it is good only until another
    // request is added.
    const FakePlatformServices::OpenRequest& request = m_services->openRequests.front();
    QCOMPARE(request.parent, &window);
    QCOMPARE(request.title, QStringLiteral("Открыть файл"));
    // Without a preferences file there is no earlier path for the dialog to start from.
    QVERIFY(request.startLocation.isEmpty());
    QCOMPARE(request.filters, QStringList({QStringLiteral("Track Files (*.trk)"),
                                           QStringLiteral("Mission Files (*.mis)")}));
    QCOMPARE(qobject_cast<QLineEdit*>(control(kPathBox))->text(), shownPath(file));
    QCOMPARE(text(window.preferences().CurrentPath()), shownPath(file));
    QCOMPARE(window.fileLoaded(), 1);
    const OptionState& state = window.optionState();
    // Immortal's 2 reads as off and PadLock's 1 as on. The filter's 5 is 1 + 4, which lights the
    // view options 4 and 6 and leaves 5, Allied units, dark.
    QCOMPARE(state.Get(OptionGroup::PlaneFlags, 7), kOff);
    QCOMPARE(state.Get(OptionGroup::PlaneFlags, 0), kOn);
    QCOMPARE(state.Get(OptionGroup::ViewFlags, 4), kOn);
    QCOMPARE(state.Get(OptionGroup::ViewFlags, 5), kOff);
    QCOMPARE(state.Get(OptionGroup::ViewFlags, 6), kOn);

    click("Image8");           // External view on
    click("Label14");          // Allied units on: the map filter becomes 7
    click("Image21");          // Pad lock off
    click("Label25");          // Immortal on
    click("Label26", kRight);  // Mini HUD off
    click(kSaveButton);

    // Keys not named here are expected as '0', so the list also checks what was switched off.
    // PadLock and MiniHUD go from 1 to 0, Immortal from 2 to 1, and the filter from 5 to 7, as
    // Allied units adds 2.
    QCOMPARE(readAll(file),
             missionFile({{"ExternalView", '1'}, {"AwacsViewFilter", '7'}, {"Immortal", '1'}}));
    QCOMPARE(readAll(preferencesPath()),
             preferencesFile(QFile::encodeName(shownPath(file)), "Russian"));
}

// The preferences keep the path as bytes, in the ANSI code page on Windows, which has no letters
// for many names; the save still goes to the very file that was opened.
void MainWindowTest::saveWritesTheOpenedFileWhateverItsName() {
    MainWindow& window = startWindow();
    const QString file = optionFile(QStringLiteral("бой ✈ Ω.mis"), missionFile({}));
    open(file);
    QCOMPARE(window.fileLoaded(), 1);
    click("Image10");  // Aircraft switching on
    click(kSaveButton);
    QCOMPARE(readAll(file), missionFile({{"AircraftSwitching", '1'}}));
    // After a save the path box shows a confirmation, so the full name is looked for at the end of
    // the tool tip.
    QVERIFY(qobject_cast<QLineEdit*>(control(kPathBox))->toolTip().endsWith(shownPath(file)));
}

void MainWindowTest::languageSwitchChangesAllTargets() {
    MainWindow& window = startWindow();
    // The order matters: Ukrainian has to follow English, since the check that every text changed
    // holds for that step alone.
    const struct {
        const char* flag;
        Language language;
    } switches[] = {
        {"Image19", Language::English},
        {"Image18", Language::Ukrainian},
        {"Image16", Language::Russian},
    };
    // No preferences file: the window starts in Russian.
    for (const CaptionRow& row : CaptionTable) {
        QCOMPARE(captionValue(row.target), text(row.texts[Language::Russian]));
    }
    std::array<QString, CaptionTable.size()> previous;
    for (const auto& change : switches) {
        // The texts are kept before the click, since afterwards the old ones can no longer be read
        // from the window.
        for (std::size_t target = 0; target < CaptionTable.size(); ++target) {
            previous[target] = captionValue(CaptionTable[target].target);
        }
        // Qt reports this shape for a cursor made from a picture, so a flag must have the
        // program's own cursor and not one of the system's.
        QCOMPARE(control(change.flag)->cursor().shape(), Qt::BitmapCursor);
        click(change.flag);
        QCOMPARE(window.preferences().LanguageName(), LanguageNameOf(change.language));
        for (std::size_t target = 0; target < CaptionTable.size(); ++target) {
            const CaptionRow& row = CaptionTable[target];
            const QString value = captionValue(row.target);
            QCOMPARE(value, text(row.texts[change.language]));
            // Russian and Ukrainian share a few words, so only a switch from English changes
            // every one of the targets.
            if (change.language == Language::Ukrainian) {
                QVERIFY2(value != previous[target], row.target.control.data());
            }
            // The window has no layout to resize a label, so each caption must be fitted again
            // when its text changes, or a longer word would be cut off.
            if (row.target.kind == CaptionKind::Caption) {
                const QWidget* label = control(QByteArray(row.target.control.data()).constData());
                QCOMPARE(label->size(), label->sizeHint());
            }
        }
    }
    // A language switch alone writes nothing.
    QVERIFY(!QFile::exists(preferencesPath()));
}

void MainWindowTest::dragFallbackMovesByPointerTravel_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << kLeft;
    QTest::newRow("right") << kRight;
    QTest::newRow("middle") << kMiddle;
}

void MainWindowTest::dragFallbackMovesByPointerTravel() {
    QFETCH(Qt::MouseButton, button);
    MainWindow& window = startWindow();
    const QPoint start = window.pos();
    const QPoint grab = inWindow(kTitleStrip, QPoint(120, 12));
    const QPoint travels[] = {{37, 23}, {-11, 5}, {-60, -40}};

    QTest::mousePress(handle(), button, {}, grab);
    // Kept as a running sum because the window follows the pointer: after each move the grabbed
    // point is under the pointer again, and the next travel starts from there. The window ends 37
    // - 11 - 60 = -34 pixels across and 23 + 5 - 40 = -12 down from its start.
    QPoint expected = start;
    for (const QPoint travel : travels) {
        // The pointer moves by travel from the grabbed point of the window as it now stands.
        QTest::mouseMove(handle(), grab + travel);
        expected += travel;
        QTRY_COMPARE(window.pos(), expected);
    }
    QTest::mouseRelease(handle(), button, {}, grab);
    // Moves the pointer with no button down, which must leave the window where it is: the drag
    // ends with the release.
    QTest::mouseMove(handle(), grab + QPoint(30, 30));
    QCOMPARE(window.pos(), expected);
}

void MainWindowTest::backgroundDoesNotDrag() {
    MainWindow& window = startWindow();
    const QPoint start = window.pos();
    // An empty stretch of the window, a heading and the frame of the path box. Dragging belongs to
    // the title strip, so none of these may pass the press on to it.
    const QPoint places[] = {{250, 260}, {inWindow("Label2")}, {inWindow("Shape1")}};
    for (const QPoint place : places) {
        QTest::mousePress(handle(), kLeft, {}, place);
        QTest::mouseMove(handle(), place + QPoint(25, 15));
        QTest::mouseRelease(handle(), kLeft, {}, place + QPoint(25, 15));
        QCOMPARE(window.pos(), start);
    }
}

void MainWindowTest::failedLoadChangesNothing_data() {
    QTest::addColumn<bool>("folder");
    // Neither name can be loaded: the first because nothing is there, the second because a folder
    // stands in its place.
    QTest::newRow("file vanished") << false;
    QTest::newRow("a folder") << true;
}

void MainWindowTest::failedLoadChangesNothing() {
    QFETCH(bool, folder);
    MainWindow& window = startWindow();
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    const QString broken = m_files->filePath(QStringLiteral("broken.mis"));
    if (folder) {
        QVERIFY(QDir().mkdir(broken));
    }

    // Before any file: FileLoaded stays 0, and the empty path box still shows what failed.
    open(broken);
    QCOMPARE(window.fileLoaded(), 0);
    // The beginning and the end of the message are fixed, while the reason between them differs
    // for a missing file and a folder. The end gives the bare file name, for the path box has no
    // room for a whole path.
    QVERIFY(pathBox->text().startsWith(QString::fromUtf8("Файл не открыт: ")));
    QVERIFY(pathBox->text().endsWith(QStringLiteral(" · broken.mis")));
    QCOMPARE(pathBox->palette().color(QPalette::Text), kFailureColor);

    const QString good = optionFile(QStringLiteral("good.trk"), missionFile(allDigits('1', '7')));
    open(good);
    // A load that succeeds has to clear all three marks of the earlier failure: text, colour and
    // tool tip.
    QCOMPARE(pathBox->text(), shownPath(good));
    QCOMPARE(pathBox->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(pathBox->toolTip(), shownPath(good));

    open(broken);
    // The path box now shows the failure, but the path kept for the next save must still be the
    // good file's, in line with the options on the lamps.
    QCOMPARE(text(window.preferences().CurrentPath()), shownPath(good));
    QCOMPARE(window.fileLoaded(), 1);
    for (const ToggleRow& row : kToggleRows) {
        QVERIFY2(lampShows(row, kOn), row.lamp);
    }
    QVERIFY(pathBox->text().startsWith(QString::fromUtf8("Файл не открыт: ")));
    QVERIFY(pathBox->text().endsWith(QStringLiteral(" · broken.mis")));
    QVERIFY(
        pathBox->toolTip().startsWith(failureHeadline(Language::Russian, Failure::Action::Open)));
}

void MainWindowTest::failedSaveShowsInPathBox_data() {
    QTest::addColumn<Breakage>("breakage");
    QTest::newRow("read-only file") << Breakage::ReadOnly;
    QTest::newRow("file deleted after opening") << Breakage::Deleted;
    QTest::newRow("path turned into a folder") << Breakage::TurnedIntoFolder;
}

void MainWindowTest::failedSaveShowsInPathBox() {
    QFETCH(Breakage, breakage);
    startWindow();
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    const QByteArray bytes = missionFile({});
    const QString file = optionFile(QStringLiteral("options.mis"), bytes);
    open(file);
    click("Image22");

    bool immutable = false;
    // Runs however the function is left, by a failed check or a skip as well. With the immutable
    // flag still set, the temporary folder could not be removed. The guard holds immutable by
    // reference and so sees the value it has at the end.
    const auto restore = qScopeGuard([&] {
        if (immutable) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    switch (breakage) {
        case Breakage::ReadOnly:
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
            // Opening the file is the real test of whether its mode has any effect, since an
            // administrator can write to it all the same. Opening for reading and writing does not
            // change the contents.
            if (QFile(file).open(QIODevice::ReadWrite)) {
                // With the privilege to ignore file modes only the immutable flag makes a file
                // unwritable.
                immutable =
                    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0;
                if (!immutable || QFile(file).open(QIODevice::ReadWrite)) {
                    QSKIP(
                        "this user writes into read-only files and cannot set the immutable flag");
                }
            }
            break;
        case Breakage::Deleted:
            QVERIFY(QFile::remove(file));
            break;
        case Breakage::TurnedIntoFolder:
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
            break;
    }

    click(kSaveButton);
    QVERIFY(pathBox->text().startsWith(QString::fromUtf8("Файл не сохранён: ")));
    QVERIFY(pathBox->text().endsWith(QStringLiteral(" · options.mis")));
    QCOMPARE(pathBox->palette().color(QPalette::Text), kFailureColor);
    QVERIFY(
        pathBox->toolTip().startsWith(failureHeadline(Language::Russian, Failure::Action::Save)));
    QVERIFY(pathBox->toolTip().endsWith(shownPath(file)));
    // A save that failed must not record the path or language either, so the preferences file does
    // not appear.
    QVERIFY(!QFile::exists(preferencesPath()));
    if (breakage == Breakage::ReadOnly) {
        QCOMPARE(readAll(file), bytes);
    }
    // The tool tip follows the language.
    click("Image19");
    QVERIFY(
        pathBox->toolTip().startsWith(failureHeadline(Language::English, Failure::Action::Save)));

    // Once the file can take the options again, a save clears the display.
    if (immutable) {
        QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file}), 0);
        // Tells the guard above that the flag has been taken off and there is nothing left to
        // undo.
        immutable = false;
    }
    if (breakage == Breakage::TurnedIntoFolder) {
        // rmdir removes just an empty folder, so this also shows that the failed save left nothing
        // inside.
        QVERIFY(QDir().rmdir(file));
    }
    // The result is not checked, because for the two cases where the file was removed there is
    // nothing here yet; the bytes are written again below.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (breakage != Breakage::ReadOnly) {
        QVERIFY(writeAll(file, bytes));
    }
    // The file is not opened again in between. The option switched on before the failure must
    // still be held by the window and reach the file now.
    click(kSaveButton);
    QCOMPARE(pathBox->text(), savedConfirmation(Language::English));
    QCOMPARE(pathBox->palette().color(QPalette::Text), kSuccessColor);
    QCOMPARE(readAll(file), missionFile({{"CrashRecovery", '1'}}));
    // The language is English because the flag was clicked while the failure was showing; that
    // choice is recorded with this first successful save.
    QCOMPARE(readAll(preferencesPath()),
             preferencesFile(QFile::encodeName(shownPath(file)), "English"));
}

void MainWindowTest::saveOfAFileInUseShowsInPathBox() {
    startWindow();
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    const QByteArray bytes = missionFile({});
    const QString file = optionFile(QStringLiteral("shared.trk"), bytes);
    open(file);
    click("Image22");
    // Another save of the same file holds it.
    OpenedFile other = RandomAccessFile::Open(file.toStdU16String(), AccessMode::ReadWrite);
    // While other is open for reading and writing, the window cannot get the file for its save. It
    // must stay open until all three reasons have been read.
    QVERIFY(other.file);

    click(kSaveButton);
    QCOMPARE(readAll(file), bytes);
    QVERIFY(!QFile::exists(preferencesPath()));
    QCOMPARE(pathBox->palette().color(QPalette::Text), kFailureColor);
    const std::array<std::pair<const char*, const char*>, 3> reasons{{
        {"Image16", "файл занят другой программой"},
        {"Image18", "файл зайнятий іншою програмою"},
        {"Image19", "in use by another program"},
    }};
    // Nothing is saved again in the loop: the tool tip has to be made anew from the failure that
    // stands, in the language just chosen.
    for (const auto& [flag, reason] : reasons) {
        click(flag);
        QVERIFY2(pathBox->toolTip().contains(QString::fromUtf8(reason)),
                 qPrintable(pathBox->toolTip()));
    }

    // Close() gives something that counts as false when it succeeds, hence the negation. From here
    // on the file is free for the save below.
    QVERIFY(!other.file->Close());
    click(kSaveButton);
    QCOMPARE(pathBox->palette().color(QPalette::Text), kSuccessColor);
    QCOMPARE(readAll(file), missionFile({{"CrashRecovery", '1'}}));
}

void MainWindowTest::everyFailureHasItsReasonInEveryLanguage() {
    constexpr std::array kFailures{
        PassStatus::NotFound,    PassStatus::NotAFile,   PassStatus::AccessDenied,
        PassStatus::InUse,       PassStatus::ReadFailed, PassStatus::WriteFailed,
        PassStatus::FileChanged,
    };
    for (const Language language : {Language::Russian, Language::Ukrainian, Language::English}) {
        const QString headline = failureHeadline(language, Failure::Action::Save);
        QSet<QString> descriptions;
        for (const PassStatus status : kFailures) {
            const QString description =
                describeFailure(language, {Failure::Action::Save, status, {}, {}});
            QVERIFY(description.startsWith(headline + QStringLiteral(": ")));
            // The 2 is the length of ": ", so at least one character of reason must follow the
            // headline.
            QVERIFY(description.size() > headline.size() + 2);
            descriptions.insert(description);
        }
        // A set drops duplicates, so this size is reached only if no two failures share a
        // description. A new status with a copied text would fail here.
        QCOMPARE(descriptions.size(), static_cast<qsizetype>(kFailures.size()));
    }
    QCOMPARE(describeFailure(Language::English,
                             {Failure::Action::Save, PassStatus::FileChanged, {}, {}}),
             QStringLiteral("The file could not be saved: the file was changed by another program "
                            "since it was opened; open it again"));
}

void MainWindowTest::unrecordedPreferencesShowInPathBox() {
    // Neither the program's folder nor the user's can take the preferences file.
    QVERIFY(QDir().mkdir(preferencesPath()));
    // A plain file where the user's folder should be means no file can be created under it, just
    // as the folder made above takes the very name of the preferences file. Both must be in place
    // before the window starts.
    const QString blockedUserFolder = m_files->filePath(QStringLiteral("not_a_folder"));
    QVERIFY(writeAll(blockedUserFolder, "x"));
    startWindow(blockedUserFolder);
    const auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    const QString file = optionFile(QStringLiteral("options.trk"), missionFile({}));
    open(file);
    click("Image30");

    click(kSaveButton);
    // The mission file is written in full although the preferences could not be recorded. The
    // failure concerns the preferences alone, and its headline says so.
    QCOMPARE(readAll(file), missionFile({{"CivTraffic", '1'}}));
    QVERIFY(pathBox->toolTip().startsWith(
        failureHeadline(Language::Russian, Failure::Action::Preferences)));

    QVERIFY(QDir().rmdir(preferencesPath()));
    // No option changed since the last save, yet the preferences must still be tried again, now
    // that their name is free.
    click(kSaveButton);
    QCOMPARE(pathBox->toolTip(), savedConfirmation(Language::Russian) + u'\n' + shownPath(file));
    QCOMPARE(readAll(preferencesPath()),
             preferencesFile(QFile::encodeName(shownPath(file)), "Russian"));
}

void MainWindowTest::optionsTheFileLacksAreAbsent_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PresenceByName>("expected");
    QTest::addColumn<QByteArray>("saved");

    // expected names just the options that are not held. An option missing from it is taken as
    // held, so an empty map would describe a complete file.
    PresenceByName allAbsent;
    PresenceByName afterCrashRecovery;
    for (const Option& option : Options) {
        allAbsent.insert(text(option.name), Presence::Absent);
        // The file cut short has exactly these two keys, so the options behind all later keys
        // count as absent.
        if (option.name != "immortal" && option.name != "crash-recovery") {
            afterCrashRecovery.insert(text(option.name), Presence::Absent);
        }
    }
    const PresenceByName mapOptions = [](Presence presence) {
        return PresenceByName{{QStringLiteral("map-my-plane"), presence},
                              {QStringLiteral("map-allied-units"), presence},
                              {QStringLiteral("map-enemy-units"), presence}};
    }(Presence::Absent);

    const QByteArray noKeys("[MAIN]\r\n  MAP Test/load.ini\r\n");
    QTest::newRow("no key at all") << noKeys << allAbsent << noKeys;
    // The saved bytes equal the original ones, here as in all rows: the test flips each held
    // option twice, so it ends where it began.
    const QByteArray cutShort = fileWithKeys({{"Immortal", '1'}, {"CrashRecovery", '0'}});
    QTest::newRow("file ends after CrashRecovery") << cutShort << afterCrashRecovery << cutShort;
    // The three map options share the one map filter key.
    const QByteArray noFilter = fileWithKeys(keysWithout({"AwacsViewFilter"}));
    QTest::newRow("no map filter") << noFilter << mapOptions << noFilter;

    // A changeable copy of the full list. Its first entry is Immortal and its last the map filter,
    // following the order of OptionKeys, so front() and back() reach them without a search.
    auto keys = keysWithout({});
    keys.front().second = 'x';
    const QByteArray unreadable = fileWithKeys(keys);
    QTest::newRow("Immortal without a digit")
        << unreadable << PresenceByName{{QStringLiteral("immortal"), Presence::Unreadable}}
        << unreadable;
    keys = keysWithout({});
    // The filter goes up to 7, all three map options together, so 9 has no meaning for it. One bad
    // digit makes all three unreadable.
    keys.back().second = '9';
    PresenceByName filterUnreadable;
    for (const QString& name : mapOptions.keys()) {
        filterUnreadable.insert(name, Presence::Unreadable);
    }
    // The save never writes over a value its key's cells cannot take: the grey options' 9 stays.
    QTest::newRow("map filter 9") << fileWithKeys(keys) << filterUnreadable << fileWithKeys(keys);
}

void MainWindowTest::optionsTheFileLacksAreAbsent() {
    QFETCH(QByteArray, bytes);
    QFETCH(PresenceByName, expected);
    QFETCH(QByteArray, saved);
    MainWindow& window = startWindow();
    // Before the first load there is no answer at all, which is not the same as every option being
    // held or absent.
    QVERIFY(!window.presence().has_value());
    const QString file = optionFile(QStringLiteral("lacking.mis"), bytes);
    open(file);
    QCOMPARE(window.fileLoaded(), 1);
    QVERIFY(window.presence().has_value());

    const QImage absentLook = pictureOf(control(kLampAbsentTemplate));
    for (const ToggleRow& row : kToggleRows) {
        const std::size_t option = optionOf(row);
        const Option& cell = Options[option];
        const Presence want = expected.value(text(cell.name), Presence::Held);
        QWidget* lamp = control(row.lamp);
        auto* caption = qobject_cast<QLabel*>(control(row.caption));
        const QString note = presenceNote(Language::Russian, want);
        QVERIFY2((*window.presence())[option] == want, row.lamp);
        QCOMPARE(lamp->toolTip(), note);
        QCOMPARE(caption->toolTip(), note);
        // Taken before the clicks, since it depends on the file and may be on or off. The checks
        // below ask for a change from this value or for none.
        const char before = window.optionState().Get(cell.group, cell.index);
        if (want == Presence::Held) {
            QVERIFY(note.isEmpty());
            QVERIFY2(lampShows(row, before), row.lamp);
            QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
            // The lamp flips the option and the caption flips it back, which shows that both react
            // and leaves the options as loaded for the save at the end.
            click(row.lamp);
            QVERIFY2(lampShows(row, before == kOn ? kOff : kOn), row.lamp);
            click(row.caption, kRight);
            QVERIFY2(lampShows(row, before), row.lamp);
        } else {
            QVERIFY(!note.isEmpty());
            QVERIFY2(pictureOf(lamp) == absentLook, row.lamp);
            QVERIFY(caption->palette().color(QPalette::WindowText) != QColor(Qt::white));
            // Neither a click on the lamp nor one on its caption changes anything.
            click(row.lamp);
            click(row.caption, kRight);
            QCOMPARE(window.optionState().Get(cell.group, cell.index), before);
            QVERIFY2(pictureOf(lamp) == absentLook, row.lamp);
        }
    }
    click(kSaveButton);
    // For the rows with keys missing or unreadable, the save must still write the rest and neither
    // add a key nor repair a value.
    QCOMPARE(readAll(file), saved);
}

void MainWindowTest::everyLoadRecomputesTheAbsentOptions() {
    MainWindow& window = startWindow();
    const auto absentCount = [&window] {
        // Looks into the optional without asking whether it holds a value, so call it only after a
        // file has been opened.
        return std::count(window.presence()->begin(), window.presence()->end(), Presence::Absent);
    };
    open(optionFile(QStringLiteral("no_filter.mis"),
                    fileWithKeys(keysWithout({"AwacsViewFilter"}))));
    // One key is missing but three options are absent, because My plane, Allied units and Enemy
    // units all live in the map filter.
    QCOMPARE(absentCount(), 3);

    const QString full = optionFile(QStringLiteral("full.trk"), missionFile({}));
    open(full);
    QCOMPARE(absentCount(), 0);
    for (const ToggleRow& row : kToggleRows) {
        QVERIFY2(lampShows(row, kOff), row.lamp);
        QVERIFY(control(row.lamp)->toolTip().isEmpty());
    }
    // Clicks an option that was absent a moment ago: it must be usable again and not merely look
    // so.
    click("Image13");  // Allied units, held again
    QVERIFY(lampShows(kToggleRows[5], kOn));

    open(optionFile(QStringLiteral("empty.mis"), QByteArray()));
    // An empty file opens without a failure and has none of the options, so every one of them is
    // absent.
    QCOMPARE(absentCount(), static_cast<std::ptrdiff_t>(Options.size()));
    // A failed load changes nothing, the absent options included.
    open(m_files->filePath(QStringLiteral("missing.mis")));
    QCOMPARE(absentCount(), static_cast<std::ptrdiff_t>(Options.size()));
    QCOMPARE(pictureOf(control("Image8")), pictureOf(control(kLampAbsentTemplate)));
}

void MainWindowTest::absentNoteFollowsTheLanguage() {
    startWindow();
    // Immortal met, without a digit; nothing after Crash recovery.
    open(optionFile(QStringLiteral("broken.mis"),
                    fileWithKeys({{"Immortal", '-'}, {"CrashRecovery", '1'}})));
    for (const LanguageButtonRow& flag : kLanguageButtonRows) {
        click(flag.name);
        const QString absent = presenceNote(flag.language, Presence::Absent);
        const QString unreadable = presenceNote(flag.language, Presence::Unreadable);
        // Checked first, because the comparisons below would prove little if the two notes were
        // empty or alike.
        QVERIFY(!absent.isEmpty() && !unreadable.isEmpty() && absent != unreadable);
        // A lamp for one option and captions for the others: the note sits on both parts of an
        // option. A held option has no note in any language.
        QCOMPARE(control("Image28")->toolTip(), unreadable);  // Immortal
        QCOMPARE(control("Label19")->toolTip(), QString());   // Crash recovery, held
        QCOMPARE(control("Label26")->toolTip(), absent);      // Mini HUD
    }
    QCOMPARE(presenceNote(Language::English, Presence::Absent),
             QStringLiteral("The option was not found where the file keeps its options, so KEVO "
                            "cannot change it"));
}

void MainWindowTest::keyShortcuts() {
    MainWindow& window = startWindow();
    activate();
    const QString file = optionFile(QStringLiteral("keys.mis"), missionFile({}));
    // The answer is placed in the fake directly, as here the keys must open the dialog and not the
    // bench's own click on the button.
    m_services->chosenFile = file;
    key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_services->openRequests.size(), 1);
    QCOMPARE(window.fileLoaded(), 1);

    click("Image21");  // Pad lock on
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file), missionFile({{"PadLock", '1'}}));
    QVERIFY(QFile::exists(preferencesPath()));

    key(Qt::Key_F1);
    QPointer<QDialog> about = window.findChild<QDialog*>(QStringLiteral("Form2"));
    QVERIFY(about != nullptr);
    // Escape goes to whichever window has the keyboard, so the card must be active first, or the
    // main window would receive the key.
    QVERIFY(QTest::qWaitForWindowActive(about));
    key(Qt::Key_Escape);
    QTRY_VERIFY(about.isNull());

    // With the card gone, the main window has to be given the keyboard again before Alt+F4 can
    // reach it.
    activate();
    key(Qt::Key_F4, Qt::AltModifier);
    QTRY_VERIFY(!window.isVisible());
}

void MainWindowTest::shortcutsWaitWhileTheCardIsShown() {
    MainWindow& window = startWindow();
    activate();
    key(Qt::Key_F1);
    QVERIFY(window.findChild<QDialog*>(QStringLiteral("Form2")) != nullptr);
    // The card is modal: the main window's keys reach nothing meanwhile.
    QTest::keyClick(handle(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(handle(), Qt::Key_F1);
    QTest::keyClick(handle(), Qt::Key_F4, Qt::AltModifier);
    QVERIFY(m_services->openRequests.isEmpty());
    // Exactly one card: the second F1 must not have opened another on top.
    QCOMPARE(window.findChildren<QDialog*>(QStringLiteral("Form2")).size(), 1);
    QVERIFY(window.isVisible());
}

void MainWindowTest::keysActOnNothingBeforeTheFirstTab() {
    MainWindow& window = startWindow();
    activate();
    QCOMPARE(QApplication::focusWidget(), &window);
    // Return and Enter are two keys to Qt, the second being the one on the keypad, so both are
    // tried.
    for (const int pressed : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        key(pressed);
    }
    for (const ToggleRow& row : kToggleRows) {
        QVERIFY2(lampShows(row, kOff), row.lamp);
    }
    QVERIFY(window.findChild<QDialog*>() == nullptr);
    QVERIFY(!window.isMinimized());
    key(Qt::Key_Tab);
    // The first Tab goes to the minimise button, and Space then works it. This shows that the same
    // key which did nothing above acts as soon as a control has the focus.
    QCOMPARE(focused(), QString::fromLatin1(kMinimizeButton));
    key(Qt::Key_Space);
    QTRY_VERIFY(window.isMinimized());
}

void MainWindowTest::tabSkipsAbsentOptions() {
    startWindow();
    activate();
    open(optionFile(QStringLiteral("no_filter.trk"),
                    fileWithKeys(keysWithout({"AwacsViewFilter"}))));
    control("Image11")->setFocus(Qt::TabFocusReason);  // External labels
    key(Qt::Key_Tab);
    // Image12, Image13 and Image14, the three map options, lie between these two in the tab order
    // and are passed over, forwards here and backwards below.
    QCOMPARE(focused(), QStringLiteral("Image30"));  // Civil transport
    key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focused(), QStringLiteral("Image11"));

    // An option that becomes absent while it has the focus gives the focus on.
    control("Image12")->setFocus(Qt::TabFocusReason);
    open(optionFile(QStringLiteral("no_filter.mis"),
                    fileWithKeys(keysWithout({"AwacsViewFilter"}))));
    QVERIFY(focused() != QStringLiteral("Image12"));
}

void MainWindowTest::keysPressTheFocusedControl() {
    MainWindow& window = startWindow();
    activate();
    const QString file = optionFile(QStringLiteral("pressed.mis"), missionFile({}));
    open(file);

    control("Image8")->setFocus(Qt::TabFocusReason);
    // Each key flips the option once, giving on, off and on again. A key that did nothing, or
    // acted on both press and release, would break the sequence.
    key(Qt::Key_Space);
    QVERIFY(lampShows(kToggleRows[0], kOn));
    key(Qt::Key_Return);
    QVERIFY(lampShows(kToggleRows[0], kOff));
    key(Qt::Key_Enter);
    QVERIFY(lampShows(kToggleRows[0], kOn));

    // A held key sinks the button as a press does; letting it go clicks.
    QWidget* save = control(kSaveButton);
    const QPoint designed = save->pos();
    save->setFocus(Qt::TabFocusReason);
    // Press and release are sent apart so that the state in between can be looked at: the button
    // is down by 2 pixels and the file is still unchanged.
    QTest::keyPress(handle(), Qt::Key_Space);
    QCOMPARE(save->pos(), designed + QPoint(0, twipsToPixels(30)));
    QCOMPARE(readAll(file), missionFile({}));
    QTest::keyRelease(handle(), Qt::Key_Space);
    QCOMPARE(save->pos(), designed);
    QCOMPARE(readAll(file), missionFile({{"ExternalView", '1'}}));

    control("Image19")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QCOMPARE(window.preferences().LanguageName(), LanguageNameOf(Language::English));

    control(kAboutButton)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    QPointer<QDialog> about = window.findChild<QDialog*>(QStringLiteral("Form2"));
    QVERIFY(about != nullptr);
    // The card's close button takes the keyboard too.
    QVERIFY(QTest::qWaitForWindowActive(about));
    // The card names its own controls, so this Image1 is looked up in the card and not through
    // control(), which searches the main window.
    QWidget* close = about->findChild<QWidget*>(QStringLiteral("Image1"));
    close->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QTRY_VERIFY(about.isNull());
}

void MainWindowTest::pathBoxTakesNoTyping() {
    startWindow();
    activate();
    const QString file = optionFile(QStringLiteral("typed.mis"), missionFile({}));
    open(file);
    auto* pathBox = qobject_cast<QLineEdit*>(control(kPathBox));
    QVERIFY(pathBox->isReadOnly());
    pathBox->setFocus(Qt::MouseFocusReason);
    // Sent straight to the path box, so the keys arrive whatever window is active and it is the
    // box itself that must turn them down.
    QTest::keyClicks(pathBox, QStringLiteral("other.trk"));
    QTest::keyClick(pathBox, Qt::Key_Backspace);
    QCOMPARE(pathBox->text(), shownPath(file));
}

void MainWindowTest::optionsAreAccessibleCheckBoxes() {
    startWindow();
    QAccessibleInterface* window = accessible(m_window.get());
    const auto captionOf = [this](const ToggleRow& row) {
        return qobject_cast<QLabel*>(control(row.caption))->text();
    };
    for (const ToggleRow& row : kToggleRows) {
        QAccessibleInterface* box = accessible(control(row.lamp));
        // The lamp must be among the window's accessible children. An interface can be had for a
        // control that assistive technology would never come to.
        QVERIFY2(window->indexOfChild(box) >= 0, row.lamp);
        QCOMPARE(box->role(), QAccessible::CheckBox);
        QCOMPARE(box->text(QAccessible::Name), captionOf(row));
        QVERIFY(box->state().checkable);
        // The same interface is asked again after each change, and must answer with the option's
        // present state and not with that of the moment it was fetched.
        QVERIFY(!box->state().checked);
        QVERIFY(!box->state().disabled);
        click(row.lamp);
        QVERIFY(box->state().checked);
        QVERIFY(box->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        // The action has to do what a click does, so the lamp's picture and the option are checked
        // too and not just the state reported.
        box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!box->state().checked);
        QVERIFY2(lampShows(row, kOff), row.lamp);
    }

    click("Image19");
    for (const ToggleRow& row : kToggleRows) {
        QCOMPARE(accessible(control(row.lamp))->text(QAccessible::Name), captionOf(row));
    }
    QCOMPARE(accessible(control("Image29"))->text(QAccessible::Name), QStringLiteral("Mini HUD"));

    open(optionFile(QStringLiteral("no_filter.mis"),
                    fileWithKeys(keysWithout({"AwacsViewFilter"}))));
    for (const ToggleRow& row : kToggleRows) {
        QAccessibleInterface* box = accessible(control(row.lamp));
        // Picks out the three options of the map filter by name. "map-view" begins alike but has a
        // key of its own, which the file does contain.
        const bool map = Options[optionOf(row)].name.starts_with("map-") &&
                         Options[optionOf(row)].name != "map-view";
        QVERIFY2(box->state().disabled == map, row.lamp);
        // keysWithout() gives each key the value 1, so all held options are checked. An absent one
        // is unchecked and disabled, offers no toggle action, and says why in its description.
        QVERIFY2(box->state().checked == !map, row.lamp);
        QCOMPARE(box->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::toggleAction()),
                 !map);
        QCOMPARE(box->text(QAccessible::Description),
                 map ? presenceNote(Language::English, Presence::Absent) : QString());
    }
}

void MainWindowTest::pictureButtonsAreNamedButtons() {
    startWindow();
    for (const Language language : {Language::Russian, Language::English}) {
        // Made anew for each language, as names need to differ only from those shown at the same
        // time.
        QSet<QString> names;
        for (const ControlRow& row : kWindowRows) {
            if (row.press == Press::None) {
                continue;
            }
            QWidget* button = control(row.name);
            QAccessibleInterface* face = accessible(button);
            QCOMPARE(face->role(), QAccessible::Button);
            const QString name = face->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), row.name);
            // The picture carries no text, so the spoken name is taken from the tool tip. That
            // also keeps it in step with the language.
            QCOMPARE(name, button->toolTip());
            QVERIFY(face->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
        // The path box's place in the tab order is no button's.
        QCOMPARE(names.size(), static_cast<qsizetype>(kTabOrderBeforeOptions.size() +
                                                      kTabOrderAfterOptions.size() - 1));
        // Runs in the first pass alone and leaves the window in English, which is what the second
        // pass needs. The switch goes through the press action, so it tests that action as well.
        if (language == Language::Russian) {
            QCOMPARE(accessible(control(kMinimizeButton))->text(QAccessible::Name),
                     QString::fromUtf8("Свернуть"));
            // Pressed through assistive technology, the English flag switches the language.
            accessible(control("Image19"))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(m_window->preferences().LanguageName(), LanguageNameOf(Language::English));
        }
    }
    QCOMPARE(accessible(control(kMinimizeButton))->text(QAccessible::Name),
             QStringLiteral("Minimise"));
    QCOMPARE(accessible(control(kSaveButton))->text(QAccessible::Name), QStringLiteral("Save"));
    QCOMPARE(accessible(control("Image16"))->text(QAccessible::Name), QString::fromUtf8("Русский"));

    click(kAboutButton);
    auto* about = m_window->findChild<QDialog*>(QStringLiteral("Form2"));
    QAccessibleInterface* close = accessible(about->findChild<QWidget*>(QStringLiteral("Image1")));
    QCOMPARE(close->role(), QAccessible::Button);
    // The card was opened after the switch and so speaks English from the start.
    QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
}

void MainWindowTest::qtTextsFollowTheLanguage() {
    startWindow();
    QFileDialog dialog(m_window.get());
    // The system's own dialog has none of the labels and buttons looked up below, so Qt's has to
    // be used. It also has to exist before the language changes, as the test is about a dialog
    // being translated while it is there.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Finds the parts by the object names Qt gives them inside its file dialog, and lists them in
    // the order used in the table below: three labels, then the open and cancel buttons.
    const auto texts = [&dialog] {
        const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QStringList shown;
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            shown.append(dialog.findChild<QLabel*>(QString::fromLatin1(label))->text());
        }
        for (const QDialogButtonBox::StandardButton button :
             {QDialogButtonBox::Open, QDialogButtonBox::Cancel}) {
            shown.append(box->button(button)->text());
        }
        // Whether a text marks its shortcut letter depends on how it was set, not on the language.
        return shown.replaceInStrings(QStringLiteral("&"), QString());
    };
    // The order counts twice: the check before the loop takes entry 2 as the Russian one, and
    // Russian comes last so that the loop also tests the way back to it.
    const struct {
        const char* flag;
        QStringList texts;
    } languages[] = {
        {"Image18",
         {QString::fromUtf8("Перегляд в:"), QString::fromUtf8("Ім'я файлу:"),
          QString::fromUtf8("Тип файлів:"), QString::fromUtf8("Відкрити"),
          QString::fromUtf8("Скасувати")}},
        {"Image19",
         {QStringLiteral("Look in:"), QStringLiteral("File name:"),
          QStringLiteral("Files of type:"), QStringLiteral("Open"), QStringLiteral("Cancel")}},
        {"Image16",
         {QString::fromUtf8("Перейти к:"), QString::fromUtf8("Имя файла:"),
          QString::fromUtf8("Типы файлов:"), QString::fromUtf8("Открыть"),
          QString::fromUtf8("Отмена")}},
    };
    // The window starts in Russian, and so does the dialog.
    QCOMPARE(texts(), languages[2].texts);
    // One and the same dialog is read after each click, so its texts must be replaced in place and
    // not just be right in a dialog made later.
    for (const auto& language : languages) {
        click(language.flag);
        QCOMPARE(texts(), language.texts);
    }
}

}  // namespace kevo

// Supplies main() with a QApplication, which widgets need before the first of them is made. The
// .moc file has to be included after it because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(kevo::MainWindowTest)
#include "main_window_test.moc"
