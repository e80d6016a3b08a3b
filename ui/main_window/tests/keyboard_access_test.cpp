// The main window from the keyboard and through assistive technology: what a screen reader sees
// (one named node per control), what its actions do, where Tab goes, and the focus ring.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

#include "engine/option_table.h"
#include "prefs/language.h"
#include "ui/main_window/main_window.h"
#include "ui/platform/system_path.h"
#include "ui/platform/tests/fake_platform_services.h"

namespace kevo {

namespace {

// A mission file with every key and the digit 0.
QByteArray missionFile() {
    QByteArray bytes("[MAIN]\r\n[Options]\r\n");
    for (const OptionKey& key : OptionKeys) {
        bytes +=
            "  " + QByteArray(key.text.data(), static_cast<qsizetype>(key.text.size())) + " =0\r\n";
    }
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    if (found == nullptr) {
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    }
    return found;
}

// A corner of a big button's picture: ButtonBackColor, outside its oval face.
constexpr QPoint kBesideTheFace{1, 1};

enum class BigButton { Save, About, Exit };

// What a key does to the window.
enum class Effect { FirstOptionOn, DialogShown, English, Saved, CardShown, Minimised };

constexpr QRgb kRing = qRgb(0xFF, 0xB8, 0x3D);

// The pixels of shown that differ from before, in device pixels.
QList<QPoint> changedPixels(const QImage& before, const QImage& shown) {
    QList<QPoint> changed;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != before.pixel(x, y)) {
                changed.append({x, y});
            }
        }
    }
    return changed;
}

// The distance from a point to a rectangle, counted in whole pixels as a chessboard king walks.
int distance(QPoint point, const QRect& rect) {
    const int dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const int dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return std::max(dx, dy);
}

QRect toDevice(const QRect& logical, int ratio) {
    return {logical.topLeft() * ratio, logical.size() * ratio};
}

// The box around the inked (light) pixels of a white caption on the window's dark grey.
QRect inkOf(const QImage& shown, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(shown.pixel(x, y)) > 0x90) {
                ink = ink.united(QRect(x, y, 1, 1));
            }
        }
    }
    return ink;
}

}  // namespace

}  // namespace kevo

Q_DECLARE_METATYPE(kevo::BigButton)
Q_DECLARE_METATYPE(kevo::Effect)

namespace kevo {

class KeyboardAccessTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowIsAFrameOfNamedControls();
    void pathBoxIsNamedByItsHeadingAndReadOnly();
    void pressActionActsLikeAClickOnTheFace_data();
    void pressActionActsLikeAClickOnTheFace();
    void keypadEnterActsLikeReturn_data();
    void keypadEnterActsLikeReturn();
    void tabFollowsTheReadingOrder();
    void focusMarkShowsOnlyForTheKeyboard();
    void focusRingLeavesAirAroundAnOption();

private:
    MainWindow& startWindow();
    QWidget* control(const char* name) const;
    QString focused() const;
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString openFile();
    QImage shown() const { return m_window->grab().toImage(); }
    int ratio() const { return qRound(m_window->devicePixelRatioF()); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FakePlatformServices> m_services;
    std::unique_ptr<MainWindow> m_window;
};

void KeyboardAccessTest::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_services = std::make_unique<FakePlatformServices>();
}

void KeyboardAccessTest::cleanup() {
    m_window.reset();
    m_services.reset();
    m_folder.reset();
}

MainWindow& KeyboardAccessTest::startWindow() {
    m_window = std::make_unique<MainWindow>(*m_services, systemPath(m_folder->path()),
                                            systemPath(m_folder->filePath(QStringLiteral("user"))));
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get())) {
        qFatal("the main window did not become active");
    }
    return *m_window;
}

QWidget* KeyboardAccessTest::control(const char* name) const {
    QWidget* found =
        m_window->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

QString KeyboardAccessTest::focused() const {
    const QWidget* widget = QApplication::focusWidget();
    return widget == nullptr ? QString() : widget->objectName();
}

void KeyboardAccessTest::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QGuiApplication::focusWindow(), static_cast<Qt::Key>(key), modifiers);
}

// Opens a file of every key through the (fake) dialog; returns its path.
QString KeyboardAccessTest::openFile() {
    const QString path = m_folder->filePath(QStringLiteral("keys.mis"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(missionFile()) < 0) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.close();
    m_services->chosenFile = path;
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      control(kOpenButton)->geometry().center());
    if (m_window->fileLoaded() != 1) {
        qFatal("the file did not open");
    }
    return path;
}

void KeyboardAccessTest::windowIsAFrameOfNamedControls() {
    startWindow();
    QAccessibleInterface* window = accessible(m_window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("KEVO"));

    for (const Language language : {Language::Russian, Language::English}) {
        if (language == Language::English) {
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                              control("Image19")->geometry().center());
        }
        QMap<QAccessible::Role, QStringList> nodes;
        for (int index = 0; index < window->childCount(); ++index) {
            QAccessibleInterface* node = window->child(index);
            QVERIFY(node != nullptr);
            QCOMPARE(window->indexOfChild(node), index);
            QCOMPARE(node->parent()->object(), m_window.get());
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(node->object()->objectName()));
            QVERIFY2(!name.contains(u'\r') && !name.contains(u'\n'), qPrintable(name));
            nodes[node->role()].append(name);
        }
        // Only what a user reads or works: no picture, filler or shape.
        QCOMPARE(nodes.keys(),
                 (QList<QAccessible::Role>{QAccessible::StaticText, QAccessible::EditableText,
                                           QAccessible::Button, QAccessible::CheckBox}));
        // Each option once, as a check box named by its caption, which is no node of its own.
        QCOMPARE(nodes[QAccessible::CheckBox].size(), static_cast<qsizetype>(kToggleRows.size()));
        for (const ToggleRow& row : kToggleRows) {
            const QString caption = qobject_cast<QLabel*>(control(row.caption))->text();
            QCOMPARE(nodes[QAccessible::CheckBox].count(caption), 1);
            QVERIFY2(!nodes[QAccessible::StaticText].contains(caption), qPrintable(caption));
            QCOMPARE(window->indexOfChild(accessible(control(row.caption))), -1);
        }
        // The headings: over the path box and over the three groups of options.
        QCOMPARE(nodes[QAccessible::StaticText].size(), 4);
        // Nine picture buttons, each named once.
        QCOMPARE(nodes[QAccessible::Button].size(), 9);
        QCOMPARE(QSet<QString>(nodes[QAccessible::Button].begin(), nodes[QAccessible::Button].end())
                     .size(),
                 9);
        QCOMPARE(nodes[QAccessible::EditableText].size(), 1);
    }
    // What lies over a point is the control there, never a shape under it.
    const QPoint pathBox = m_window->mapToGlobal(control(kPathBox)->geometry().center());
    QCOMPARE(window->childAt(pathBox.x(), pathBox.y())->object(), control(kPathBox));
}

void KeyboardAccessTest::pathBoxIsNamedByItsHeadingAndReadOnly() {
    startWindow();
    const QString file = openFile();
    QAccessibleInterface* box = accessible(control(kPathBox));
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->text(QAccessible::Name), QString::fromUtf8("Путь к файлу:"));
    QVERIFY(box->state().readOnly);
    QVERIFY(!box->state().editable);
    QVERIFY(box->state().focusable);
    QVERIFY(box->editableTextInterface() == nullptr);
    QAccessibleTextInterface* text = box->textInterface();
    QVERIFY(text != nullptr);
    const QString shown = QDir::toNativeSeparators(file);
    QCOMPARE(text->characterCount(), shown.size());
    QCOMPARE(text->text(0, text->characterCount()), shown);
    QCOMPARE(box->text(QAccessible::Value), shown);
    // A screen reader may select the path, to copy it.
    text->setSelection(0, 0, 4);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(0, 4));
    QCOMPARE(text->selectionCount(), 1);
    // Where each character stands on the screen, as a magnifier follows the reading: one after
    // the other, inside the box, and the point of one is that character.
    const QRect onScreen(control(kPathBox)->mapToGlobal(QPoint()), control(kPathBox)->size());
    for (const int offset : {0, 1, 5}) {
        const QRect character = text->characterRect(offset);
        QVERIFY2(onScreen.contains(character), qPrintable(QString::number(offset)));
        const QPoint inside(character.left() + character.width() / 4, character.center().y());
        QCOMPARE(text->offsetAtPoint(inside), offset);
        QVERIFY(text->characterRect(offset + 1).left() > character.left());
    }

    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      control("Image19")->geometry().center());
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Path to file:"));
}

void KeyboardAccessTest::pressActionActsLikeAClickOnTheFace_data() {
    QTest::addColumn<BigButton>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("top");  // the button's designed top, in pixels
    QTest::newRow("save") << BigButton::Save << QStringLiteral("Picture1") << 120;
    QTest::newRow("about") << BigButton::About << QStringLiteral("Picture6") << 176;
    QTest::newRow("exit") << BigButton::Exit << QStringLiteral("Picture7") << 232;
}

// The last mouse press landed beside a big button's face, where a click does nothing: the
// button's press action still acts, as a click on its face.
void KeyboardAccessTest::pressActionActsLikeAClickOnTheFace() {
    QFETCH(BigButton, button);
    QFETCH(QString, name);
    QFETCH(int, top);
    MainWindow& window = startWindow();
    const QString file = openFile();
    // External view on, for a save to write.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      control("Image8")->geometry().center());
    QWidget* face = control(qPrintable(name));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      face->geometry().topLeft() + kBesideTheFace);
    QCOMPARE(readAll(file), missionFile());
    QVERIFY(window.findChild<QDialog*>() == nullptr);
    QVERIFY(window.isVisible());

    QAccessibleActionInterface* actions = accessible(face)->actionInterface();
    QVERIFY(actions != nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The button is back at its place, as after a click.
    QCOMPARE(face->y(), top);
    switch (button) {
        case BigButton::Save:
            QVERIFY(readAll(file) != missionFile());
            break;
        case BigButton::About:
            QVERIFY(window.findChild<QDialog*>(QStringLiteral("Form2")) != nullptr);
            break;
        case BigButton::Exit:
            QTRY_VERIFY(!window.isVisible());
            break;
    }
}

void KeyboardAccessTest::keypadEnterActsLikeReturn_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<Effect>("effect");
    QTest::newRow("option") << QStringLiteral("Image8") << Effect::FirstOptionOn;
    QTest::newRow("open button") << QStringLiteral("Picture5") << Effect::DialogShown;
    QTest::newRow("flag") << QStringLiteral("Image19") << Effect::English;
    QTest::newRow("save button") << QStringLiteral("Picture1") << Effect::Saved;
    QTest::newRow("About button") << QStringLiteral("Picture6") << Effect::CardShown;
    QTest::newRow("minimise button") << QStringLiteral("Image17") << Effect::Minimised;
}

void KeyboardAccessTest::keypadEnterActsLikeReturn() {
    QFETCH(QString, control);
    QFETCH(Effect, effect);
    MainWindow& window = startWindow();
    const QString file = openFile();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      this->control("Image8")->geometry().center());
    const qsizetype requests = m_services->openRequests.size();
    m_services->chosenFile.clear();

    this->control(qPrintable(control))->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    const Option& first = Options[optionOf(kToggleRows.front())];
    const bool firstOn = window.optionState().Get(first.group, first.index) == kOn;
    QCOMPARE(firstOn, effect != Effect::FirstOptionOn);
    QCOMPARE(m_services->openRequests.size(), requests + (effect == Effect::DialogShown ? 1 : 0));
    QCOMPARE(window.preferences().LanguageName() == LanguageNameOf(Language::English),
             effect == Effect::English);
    QCOMPARE(readAll(file) != missionFile(), effect == Effect::Saved);
    QCOMPARE(window.findChild<QDialog*>(QStringLiteral("Form2")) != nullptr,
             effect == Effect::CardShown);
    QTRY_COMPARE(window.isMinimized(), effect == Effect::Minimised);
}

// The reading order of the screen, top to bottom and left to right, a column at a time where the
// controls stand in columns: the title strip's buttons; the path box, its open button and the
// flags beside them; the options of the left column, then those of the right; the big buttons
// under the flags. Round and round, both ways.
void KeyboardAccessTest::tabFollowsTheReadingOrder() {
    startWindow();
    const QStringList order{
        QStringLiteral("Image17"),  QStringLiteral("Image15"),  QStringLiteral("Text1"),
        QStringLiteral("Picture5"), QStringLiteral("Image16"),  QStringLiteral("Image18"),
        QStringLiteral("Image19"),  QStringLiteral("Image8"),   QStringLiteral("Image9"),
        QStringLiteral("Image10"),  QStringLiteral("Image11"),  QStringLiteral("Image12"),
        QStringLiteral("Image13"),  QStringLiteral("Image14"),  QStringLiteral("Image30"),
        QStringLiteral("Image21"),  QStringLiteral("Image22"),  QStringLiteral("Image23"),
        QStringLiteral("Image24"),  QStringLiteral("Image25"),  QStringLiteral("Image26"),
        QStringLiteral("Image27"),  QStringLiteral("Image28"),  QStringLiteral("Image29"),
        QStringLiteral("Picture1"), QStringLiteral("Picture6"), QStringLiteral("Picture7"),
    };
    // The window holds the focus until the first Tab.
    QCOMPARE(QApplication::focusWidget(), m_window.get());
    for (qsizetype step = 0; step <= order.size(); ++step) {
        key(Qt::Key_Tab);
        QCOMPARE(focused(), order[step % order.size()]);
    }
    for (qsizetype step = order.size() - 1; step >= 0; --step) {
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), order[step]);
    }
    // Each control Tab reaches stands where reading meets it: no control above and to the left of
    // another comes after it, but across columns.
    for (qsizetype step = 1; step < order.size(); ++step) {
        const QRect before = control(qPrintable(order[step - 1]))->geometry();
        const QRect next = control(qPrintable(order[step]))->geometry();
        QVERIFY2(next.top() >= before.top() || next.left() > before.right(),
                 qPrintable(order[step]));
    }
}

void KeyboardAccessTest::focusMarkShowsOnlyForTheKeyboard() {
    startWindow();
    auto* mark = m_window->findChild<QWidget*>(QStringLiteral("FocusMark"));
    QVERIFY(mark != nullptr);
    QVERIFY(!mark->isVisible());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      control("Image9")->geometry().center());
    QVERIFY(!mark->isVisible());

    // The ring goes round the control, and round a lamp's caption with it, on all four sides.
    const auto ringAround = [&](const char* name, const char* companion = nullptr) {
        QRect around = control(name)->geometry();
        if (companion != nullptr) {
            around = around.united(control(companion)->geometry());
        }
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->geometry(), around.adjusted(-4, -1, 4, 1));
        const QImage image = shown();
        const QRect ring = toDevice(mark->geometry(), ratio());
        const QPoint middle = ring.center();
        for (const QPoint point :
             {QPoint(ring.left(), middle.y()), QPoint(ring.right(), middle.y()),
              QPoint(middle.x(), ring.top()), QPoint(middle.x(), ring.bottom())}) {
            QCOMPARE(image.pixel(point), kRing);
        }
    };
    key(Qt::Key_Tab);
    ringAround(kMinimizeButton);
    key(Qt::Key_Tab);
    ringAround(kCloseButton);  // in front of the title strip
    control("Image8")->setFocus(Qt::TabFocusReason);
    ringAround("Image8", "Label9");

    // It follows the focus, and a button as it sinks.
    control(kSaveButton)->setFocus(Qt::TabFocusReason);
    ringAround(kSaveButton);
    QTest::keyPress(m_window->windowHandle(), Qt::Key_Space);
    ringAround(kSaveButton);
    QTest::keyRelease(m_window->windowHandle(), Qt::Key_Space);
    ringAround(kSaveButton);
}

// Around a lamp and its caption, the ring keeps clear of the caption's letters and of the lamps
// above and below, which stand two pixels apart; measured on the screen's own pixels.
void KeyboardAccessTest::focusRingLeavesAirAroundAnOption() {
    startWindow();
    const int scale = ratio();
    const QImage unfocused = shown();
    for (std::size_t row = 0; row < kToggleRows.size(); ++row) {
        const ToggleRow& toggle = kToggleRows[row];
        control(toggle.lamp)->setFocus(Qt::TabFocusReason);
        const QList<QPoint> ring = changedPixels(unfocused, shown());
        QVERIFY2(!ring.isEmpty(), toggle.lamp);
        const QRect letters =
            inkOf(unfocused, toDevice(control(toggle.caption)->geometry(), scale));
        QVERIFY2(!letters.isEmpty(), toggle.caption);
        // The other lamps of the same column, above and below.
        QList<QRect> lamps;
        for (const ToggleRow& other : kToggleRows) {
            if (other.lamp != toggle.lamp && other.lampLeft == toggle.lampLeft) {
                lamps.append(toDevice(control(other.lamp)->geometry(), scale));
            }
        }
        const auto where = [&](QPoint pixel, const QRect& near) {
            return QString::asprintf("%s: ring at %d, %d; %d, %d to %d, %d", toggle.caption,
                                     pixel.x(), pixel.y(), near.left(), near.top(), near.right(),
                                     near.bottom())
                .toLatin1();
        };
        for (const QPoint pixel : ring) {
            QVERIFY2(distance(pixel, letters) >= 2 * scale, where(pixel, letters).constData());
            for (const QRect& lamp : lamps) {
                QVERIFY2(distance(pixel, lamp) >= 2, where(pixel, lamp).constData());
            }
        }
        control(toggle.lamp)->clearFocus();
    }
}

}  // namespace kevo

QTEST_MAIN(kevo::KeyboardAccessTest)
#include "keyboard_access_test.moc"
