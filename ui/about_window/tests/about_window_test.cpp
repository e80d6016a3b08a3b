/*
 * Checks the About card from outside: its window settings, layout, fonts, painted pixels, links,
 * dragging and close button, first standing alone and then opened from a main window. The tests
 * find controls by object name, send them mouse events through QTest and read back positions,
 * pictures and the URLs recorded by the fake platform services. Functions ending in _data supply
 * the rows for the test of the same name, so their column names and types must match its QFETCH
 * lines. A test has to show its card before it looks up controls, and cleanup then removes the
 * card and the recorded URLs so that the next row starts fresh.
 */
#include "ui/about_window/about_window.h"
#include "ui/about_window/about_settings.h"
#include "ui/assets/assets.h"
#include "ui/main_window/main_window.h"
#include "ui/platform/tests/fake_platform_services.h"
#include "ui/widgets/designed_font.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

namespace kevo {

namespace {

// Where each card is shown, well inside the offscreen screen so that drags stay on it.
constexpr QPoint kCardStart{200, 150};

// A spot of bare background: no control lies over it.
constexpr QPoint kBareBackground{150, 110};

// Searches the whole tree below the card, but for QLabel only: a missing name or a control of
// another type gives nullptr.
QLabel* control(QWidget* card, const QString& name) {
    return card->findChild<QLabel*>(name);
}

// What the window system would deliver a press at this point of the card to: the topmost
// control there that takes the mouse, or the card itself.
QWidget* receiverAt(QWidget* card, QPoint point) {
    // childAt passes over hidden children and those made transparent for the mouse, so a control
    // that lets presses through yields whatever takes them beneath it.
    QWidget* child = card->childAt(point);
    return child != nullptr ? child : card;
}

// The rule lies under the title labels, which cover more or less of it depending on the face that
// stands in for the designed one; with them out of the way, the rule's middle is free.
QPoint ruleWithTitlesHidden(QWidget* card) {
    // Hiding lasts as long as this card does, which is enough since each row shows a new one. With
    // the rule at 16, 48 and 192 x 1 in size, the returned middle is 111, 48.
    for (const char* title : {"Label1", "Label8"}) {
        card->findChild<QWidget*>(QString::fromLatin1(title))->hide();
    }
    return card->findChild<QWidget*>(QStringLiteral("Line1"))->geometry().center();
}

// Presses on receiver at grab, moves the pointer by travel over the screen in a few steps and
// releases it there, as a hand would.
void drag(QWidget* receiver, Qt::MouseButton button, QPoint grab, QPoint travel) {
    constexpr int kSteps = 4;
    // The path is fixed in screen coordinates because the receiver itself travels with a dragged
    // card. Local points worked out in advance would be off by the distance the card has already
    // moved.
    const QPoint start = receiver->mapToGlobal(grab);
    QTest::mousePress(receiver, button, {}, grab);
    for (int step = 1; step <= kSteps; ++step) {
        // Mapped anew at each step, after the card has followed the previous one. The travel is
        // multiplied before it is divided, so the last step (travel * 4 / 4) lands on the full
        // travel with no rounding left over.
        QTest::mouseMove(receiver, receiver->mapFromGlobal(start + travel * step / kSteps));
    }
    QTest::mouseRelease(receiver, button, {}, receiver->mapFromGlobal(start + travel));
}

// As an image, the picture can be compared pixel by pixel, and it stays usable after the label is
// gone. A label without a pixmap gives a null image.
QImage pictureOf(QLabel* label) {
    return label->pixmap().toImage();
}

// Where the main window stands in the tests that open the card from it.
constexpr QPoint kMainWindowStart{40, 60};

// The centre of the About button's face, Picture6 at 6120, 2640 twips, 960 x 645.
constexpr QPoint kAboutButtonFace{439, 197};

// A left click as the window system delivers it: to the window at one of its points, so that a
// window blocked by a modal one never sees it.
void clickWindowAt(QWidget* window, QPoint point) {
    // windowHandle() is null until the widget has a native window, so the window must have been
    // shown before.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
}

// geometry() is relative to the control's parent, so the result is a point of the window only for
// a direct child of it.
QPoint centreOf(QWidget* window, const QString& name) {
    return window->findChild<QWidget*>(name)->geometry().center();
}

}  // namespace

// One object runs all the tests, so its members outlive a single test: the folder and the services
// are shared, while the card is made anew by each test through showCard or openCardFrom. There is
// no init; a test that needs a card asks for it and stops at once if it is not exposed.
class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void windowIsAFramelessModalCard();
    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void labelsUseTheirFontsAndColors_data();
    void labelsUseTheirFontsAndColors();
    void creditsShowAsFourLines();
    void frameRuleAndBackgroundAreDrawn();

    void linksHandOverTheirAddresses_data();
    void linksHandOverTheirAddresses();
    void linksOpenNothingWithoutAClick_data();
    void linksOpenNothingWithoutAClick();
    void doubleClickOnALinkOpensItOnce();

    void draggingMovesTheCardByThePointersTravel_data();
    void draggingMovesTheCardByThePointersTravel();
    void linksAndCloseButtonDoNotDrag_data();
    void linksAndCloseButtonDoNotDrag();

    void closeButtonShowsPressAndRelease_data();
    void closeButtonShowsPressAndRelease();
    void closeButtonReleasedElsewhereKeepsTheCard();

    void aboutButtonPlacesTheCardBesideTheMainWindow();
    void mainWindowTakesNoInputWhileTheCardIsOpen();

private:
    // A card of its own, without a main window.
    bool showCard();
    // The main window in a folder of its own, with no preferences yet.
    bool showMainWindow(std::unique_ptr<MainWindow>& window);
    // Clicks the About button and takes the card it opens into m_card.
    bool openCardFrom(MainWindow& window);

    // Serves the whole run and is removed with the test object.
    QTemporaryDir m_folder;

    // The same object goes to every card and main window made here, so the URLs it records can be
    // read from the test.
    FakePlatformServices m_services;
    // A guarded pointer, since the card can go away by itself: it deletes itself on close, and as
    // a child it dies with its main window. In both cases this turns null and cleanup has nothing
    // left to delete.
    QPointer<AboutWindow> m_card;
};

// The card has no parent here, so cleanup owns its removal unless it closes first. It is moved
// before it is shown, so that it already stands at kCardStart, which the drag tests measure from.
bool AboutWindowTest::showCard() {
    m_card = new AboutWindow(m_services);
    m_card->move(kCardStart);
    m_card->show();
    return QTest::qWaitForWindowExposed(m_card);
}

// Hands the window to the caller, who owns it; when the folders cannot be made, the pointer is
// left as it was. mkpath also succeeds for folders that exist already, so a second test can call
// this on the same m_folder.
bool AboutWindowTest::showMainWindow(std::unique_ptr<MainWindow>& window) {
    const QDir folder(m_folder.path());
    if (!m_folder.isValid() || !folder.mkpath(QStringLiteral("program")) ||
        !folder.mkpath(QStringLiteral("user"))) {
        return false;
    }
    // encodeName gives the bytes in the encoding the file system uses, so a temporary path with
    // non-ASCII letters survives the change to std::filesystem::path.
    const std::filesystem::path root = QFile::encodeName(m_folder.path()).toStdString();
    window = std::make_unique<MainWindow>(m_services, root / "program", root / "user");
    window->move(kMainWindowStart);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

// Looks for the card right after the click, so the click must have created it as a child of the
// window by then. A card that is closed but not yet deleted would still be found, so wait for the
// old one to vanish before opening another.
bool AboutWindowTest::openCardFrom(MainWindow& window) {
    clickWindowAt(&window, kAboutButtonFace);
    m_card = window.findChild<AboutWindow*>();
    return m_card != nullptr && QTest::qWaitForWindowExposed(m_card);
}

// Runs after each test and each data row, also after a failed check. A card left open would stay
// application-modal and block the windows of later tests, and leftover URLs would upset the tests
// that count them.
void AboutWindowTest::cleanup() {
    delete m_card;
    m_services.openedUrls.clear();
}

void AboutWindowTest::windowIsAFramelessModalCard() {
    QVERIFY(showCard());
    QCOMPARE(m_card->objectName(), QStringLiteral("Form2"));
    QCOMPARE(m_card->windowTitle(), QStringLiteral("About"));
    QVERIFY(m_card->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(m_card->windowType(), Qt::Dialog);
    QCOMPARE(m_card->windowModality(), Qt::ApplicationModal);
    QVERIFY(m_card->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_card->size(), QSize(297, 209));
    // Equal minimum and maximum sizes are what keeps the card from being resized.
    QCOMPARE(m_card->minimumSize(), m_card->maximumSize());
    QCOMPARE(m_card->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!m_card->windowIcon().isNull());
}

void AboutWindowTest::controlsSitWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");  // an empty size: the control fits its text
    QTest::addColumn<bool>("visible");

    // Label4 and Label6, the e-mail line, move left to fit the address: mail_line_test.
    QTest::addRow("Shape1") << "Shape1" << QPoint(0, 0) << QSize(297, 209) << true;
    QTest::addRow("Label8") << "Label8" << QPoint(9, 13) << QSize() << true;
    QTest::addRow("Label1") << "Label1" << QPoint(8, 8) << QSize() << true;
    QTest::addRow("Line1") << "Line1" << QPoint(16, 48) << QSize(192, 1) << true;
    QTest::addRow("Label2") << "Label2" << QPoint(8, 56) << QSize() << true;
    QTest::addRow("Label9") << "Label9" << QPoint(8, 128) << QSize() << true;
    QTest::addRow("Label5") << "Label5" << QPoint(112, 144) << QSize() << true;
    QTest::addRow("Label7") << "Label7" << QPoint(112, 160) << QSize() << true;
    QTest::addRow("Label3") << "Label3" << QPoint(8, 192) << QSize() << true;
    QTest::addRow("Image1") << "Image1" << QPoint(272, 8) << QSize(19, 19) << true;
    // The two hidden images lie 24 pixels apart to the left of Image1 and hold its pressed and
    // resting pictures, which the close button tests compare against.
    QTest::addRow("Image2") << "Image2" << QPoint(248, 8) << QSize(19, 19) << false;
    QTest::addRow("Image3") << "Image3" << QPoint(224, 8) << QSize(19, 19) << false;
}

void AboutWindowTest::controlsSitWhereDesigned() {
    QVERIFY(showCard());
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(bool, visible);

    auto* widget = m_card->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->pos(), position);
    // A default QSize is -1 x -1 and counts as empty. Text size depends on the font in use, so
    // such a label is held to its own size hint instead of fixed numbers, and must not have
    // collapsed to nothing.
    if (size.isEmpty()) {
        QCOMPARE(widget->size(), widget->sizeHint());
        QVERIFY(!widget->size().isEmpty());
    } else {
        QCOMPARE(widget->size(), size);
    }
    // isVisible is true only when the card itself is shown too, so the rows for Image2 and Image3
    // prove these are hidden on an open card.
    QCOMPARE(widget->isVisible(), visible);
}

void AboutWindowTest::labelsUseTheirFontsAndColors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<QString>("text");

    const QColor black(0x00, 0x00, 0x00);
    const QColor blue(0x00, 0x00, 0xC0);
    const QColor red(0xFF, 0x00, 0x00);
    const QColor lightBlue(0xC0, 0xC0, 0xFF);
    const QString title = QStringLiteral("KEVO v.1.1");

    QTest::addRow("Label8 shadow") << "Label8" << 32 << true << true << black << false << title;
    QTest::addRow("Label1 title") << "Label1" << 32 << true << true << blue << false << title;
    QTest::addRow("Label2 product")
        << "Label2" << 13 << true << false << black << false << "Extended TARVI v.2.0";
    QTest::addRow("Label4 e-mail heading")
        << "Label4" << 11 << false << false << black << false << "E-Mail";
    QTest::addRow("Label6 address")
        << "Label6" << 11 << true << false << lightBlue << true << QString::fromUtf8(kContactEmail);
    // The text keeps its \r\n breaks; creditsShowAsFourLines checks that the carriage returns take
    // up no room.
    QTest::addRow("Label9 credits") << "Label9" << 11 << true << false << red << false
                                    << "Programming:\r\nTalvik\r\nDesign:\r\nLumeno";
    QTest::addRow("Label5 simulator site")
        << "Label5" << 11 << true << false << blue << true << QString::fromUtf8(kSimulatorSiteUrl);
    QTest::addRow("Label7 makers site")
        << "Label7" << 11 << true << false << blue << true << QString::fromUtf8(kMakersSiteUrl);
    QTest::addRow("Label3 notice") << "Label3" << 11 << false << false << black << false
                                   << QString::fromUtf8(kAuthorshipNotice);
}

void AboutWindowTest::labelsUseTheirFontsAndColors() {
    QVERIFY(showCard());
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, color);
    QFETCH(bool, hand);
    QFETCH(QString, text);

    QLabel* label = control(m_card, name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().families(), designedFont().families());
    // pixelSize is -1 for a font set in points, so this also proves that the size was given in
    // pixels.
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().italic(), italic);
    QCOMPARE(label->palette().color(QPalette::WindowText), color);
    // A cursor made from a picture reports BitmapCursor. The links must therefore carry a hand
    // drawn from a picture; the system's PointingHandCursor would fail here.
    QCOMPARE(label->cursor().shape() == Qt::BitmapCursor, hand);
}

// Measures the credits against plain labels in the same font: the same text with bare \n breaks
// must need the same size, and the height must be four times that of one line. A carriage return
// drawn as a character or as a line of its own would break one of the two.
void AboutWindowTest::creditsShowAsFourLines() {
    QVERIFY(showCard());
    QLabel* credits = control(m_card, QStringLiteral("Label9"));
    QLabel fourLines(QStringLiteral("Programming:\nTalvik\nDesign:\nLumeno"));
    fourLines.setFont(credits->font());
    QLabel oneLine(QStringLiteral("Programming:"));
    oneLine.setFont(credits->font());

    QCOMPARE(credits->size(), fourLines.sizeHint());
    QCOMPARE(credits->height(), 4 * oneLine.sizeHint().height());
}

void AboutWindowTest::frameRuleAndBackgroundAreDrawn() {
    QVERIFY(showCard());
    // pixelColor counts device pixels, so the coordinates below hold for a grab at a ratio of 1.
    const QImage shown = m_card->grab().toImage();
    const QColor black(Qt::black);
    const QColor red(Qt::red);

    // On a card of 297 x 209 the last pixels are 296 and 208; black there means that the frame
    // reaches all four corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(296, 0), QPoint(0, 208), QPoint(296, 208)}) {
        QCOMPARE(shown.pixelColor(corner), black);
    }
    // The rule starts at 16 and is 192 wide, so its last pixel is 16 + 192 - 1 = 207. The pixels
    // at 15 and 208 and the one in row 49 must not be red, which pins down both ends and the
    // thickness of one pixel.
    QCOMPARE(shown.pixelColor(16, 48), red);
    QCOMPARE(shown.pixelColor(207, 48), red);
    QVERIFY(shown.pixelColor(15, 48) != red);
    QVERIFY(shown.pixelColor(208, 48) != red);
    QVERIFY(shown.pixelColor(100, 49) != red);

    const QString background = QStringLiteral("about_background");
    // The picture is larger than the card. Finding the same colour at the same point of both shows
    // it drawn unscaled from the upper left corner.
    const QImage picture = assetImage(background, assetSize(background), 1.0);
    QCOMPARE(assetSize(background), QSize(300, 225));
    QCOMPARE(shown.pixelColor(kBareBackground), picture.pixelColor(kBareBackground));
}

void AboutWindowTest::linksHandOverTheirAddresses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("url");

    // The space in the subject is written as %20, the form the test gets back by asking for the
    // fully encoded URL; the default form of toString would show a plain space.
    const QString mail = QStringLiteral("mailto:") + QString::fromUtf8(kContactEmail) +
                         QStringLiteral("?Subject=KEVO%20v.1.1");

    QTest::addRow("simulator site, left button")
        << "Label5" << Qt::LeftButton << QString::fromUtf8(kSimulatorSiteUrl);
    QTest::addRow("simulator site, right button")
        << "Label5" << Qt::RightButton << QString::fromUtf8(kSimulatorSiteUrl);
    QTest::addRow("makers site, left button")
        << "Label7" << Qt::LeftButton << QString::fromUtf8(kMakersSiteUrl);
    QTest::addRow("makers site, right button")
        << "Label7" << Qt::RightButton << QString::fromUtf8(kMakersSiteUrl);
    QTest::addRow("mail, left button") << "Label6" << Qt::LeftButton << mail;
    QTest::addRow("mail, right button") << "Label6" << Qt::RightButton << mail;
}

void AboutWindowTest::linksHandOverTheirAddresses() {
    QVERIFY(showCard());
    QFETCH(QString, name);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, url);

    QTest::mouseClick(control(m_card, name), button);

    // Comes before first(), which must not be called on an empty list.
    QCOMPARE(m_services.openedUrls.size(), 1);
    QCOMPARE(m_services.openedUrls.first().toString(QUrl::FullyEncoded), url);
    QVERIFY(m_services.openedUrls.first().isValid());
    QVERIFY(m_card->isVisible());
}

void AboutWindowTest::linksOpenNothingWithoutAClick_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("button");
    // Counted from the centre of the link, so to end outside it an offset must exceed half the
    // label's size in that direction.
    QTest::addColumn<QPoint>("releaseOffset");  // from the press, in pixels

    QTest::addRow("middle button") << "Label5" << Qt::MiddleButton << QPoint(0, 0);
    QTest::addRow("released below the link") << "Label7" << Qt::LeftButton << QPoint(0, 40);
    QTest::addRow("released beside the address") << "Label6" << Qt::RightButton << QPoint(-60, 0);
}

void AboutWindowTest::linksOpenNothingWithoutAClick() {
    QVERIFY(showCard());
    QFETCH(QString, name);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseOffset);

    QLabel* link = control(m_card, name);
    const QPoint press = link->rect().center();
    QTest::mousePress(link, button, {}, press);
    // The events go straight to the link even at points outside it, as they do while a widget
    // holds the mouse between press and release.
    QTest::mouseMove(link, press + releaseOffset);
    QTest::mouseRelease(link, button, {}, press + releaseOffset);

    QVERIFY(m_services.openedUrls.isEmpty());
}

void AboutWindowTest::doubleClickOnALinkOpensItOnce() {
    QVERIFY(showCard());
    QLabel* link = control(m_card, QStringLiteral("Label7"));

    // As the window system sends a double click: press, release, second press, release.
    QTest::mouseClick(link, Qt::LeftButton);
    // Stands for the second press, in whose place Qt delivers a double click event; the release
    // has to be sent separately. A link that opened on that release as well would leave two URLs.
    QTest::mouseDClick(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton);

    QCOMPARE(m_services.openedUrls.size(), 1);
}

void AboutWindowTest::draggingMovesTheCardByThePointersTravel_data() {
    QTest::addColumn<QString>("receiver");
    // On the card; a null point means the receiver's lower right corner (Label1 covers most of
    // its shadow Label8, and Label6 the end of Label4). The title's labels cover most of the
    // rule, so the press through it lands on the rule's last pixel.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("travel");

    QTest::addRow("background, left button")
        << "Form2" << kBareBackground << Qt::LeftButton << QPoint(37, -21);
    QTest::addRow("background, right button")
        << "Form2" << kBareBackground << Qt::RightButton << QPoint(-80, 44);
    QTest::addRow("background, middle button")
        << "Form2" << kBareBackground << Qt::MiddleButton << QPoint(12, 120);
    // This point lies on Shape1, which spans the whole card, yet the expected receiver is the
    // card: the frame must let the mouse through.
    QTest::addRow("through the frame")
        << "Form2" << QPoint(0, 100) << Qt::LeftButton << QPoint(60, 0);
    // A null point on the card means: on the rule.
    QTest::addRow("through the rule") << "Form2" << QPoint() << Qt::LeftButton << QPoint(-33, -47);
    QTest::addRow("Label1") << "Label1" << QPoint() << Qt::LeftButton << QPoint(25, 25);
    QTest::addRow("Label2") << "Label2" << QPoint() << Qt::LeftButton << QPoint(-25, 64);
    QTest::addRow("Label3") << "Label3" << QPoint() << Qt::LeftButton << QPoint(100, -100);
    QTest::addRow("Label3, right button")
        << "Label3" << QPoint() << Qt::RightButton << QPoint(-4, -8);
    // An explicit point near the start of the label, since its lower right corner would hit
    // Label6.
    QTest::addRow("Label4") << "Label4" << QPoint(170, 60) << Qt::LeftButton << QPoint(9, 3);
    QTest::addRow("Label8") << "Label8" << QPoint() << Qt::LeftButton << QPoint(-150, 7);
    QTest::addRow("Label9") << "Label9" << QPoint() << Qt::MiddleButton << QPoint(70, 71);
}

void AboutWindowTest::draggingMovesTheCardByThePointersTravel() {
    QVERIFY(showCard());
    QFETCH(QString, receiver);
    QFETCH(QPoint, point);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, travel);

    // isNull means exactly 0, 0, so the card's upper left corner cannot be used as a grab point in
    // a row. The card needs its own branch because findChild looks only among its descendants.
    if (point.isNull() && receiver == m_card->objectName()) {
        point = ruleWithTitlesHidden(m_card);
    } else if (point.isNull()) {
        const QWidget* named = m_card->findChild<QWidget*>(receiver);
        QVERIFY(named != nullptr);
        // bottomRight is the last pixel inside the rectangle, not one past it: for 19 x 19 at 272,
        // 8 it is 290, 26. The point therefore still belongs to the label.
        point = named->geometry().bottomRight();
    }
    QWidget* pressed = receiverAt(m_card, point);
    // Makes sure the row tests what it names: should another control come to cover the point, this
    // fails instead of dragging by the wrong one.
    QCOMPARE(pressed->objectName(), receiver);

    drag(pressed, button, pressed->mapFrom(m_card, point), travel);

    // Compares with the exact sum: for the first row 200, 150 plus 37, -21 gives 237, 129.
    QCOMPARE(m_card->pos(), kCardStart + travel);
    QVERIFY(m_services.openedUrls.isEmpty());
    QVERIFY(m_card->isVisible());
}

void AboutWindowTest::linksAndCloseButtonDoNotDrag_data() {
    QTest::addColumn<QString>("name");

    QTest::addRow("simulator site") << "Label5";
    QTest::addRow("mail") << "Label6";
    QTest::addRow("makers site") << "Label7";
    QTest::addRow("close button") << "Image1";
}

void AboutWindowTest::linksAndCloseButtonDoNotDrag() {
    QVERIFY(showCard());
    QFETCH(QString, name);

    QLabel* pressed = control(m_card, name);
    QCOMPARE(receiverAt(m_card, pressed->geometry().center()), pressed);
    // The card stays put, so the release lands 50 pixels right of and 60 below the centre, off the
    // control. That is why no link may open and the card may not close either.
    drag(pressed, Qt::LeftButton, pressed->rect().center(), QPoint(50, 60));

    QCOMPARE(m_card->pos(), kCardStart);
    QVERIFY(m_services.openedUrls.isEmpty());
    QVERIFY(m_card->isVisible());
}

void AboutWindowTest::closeButtonShowsPressAndRelease_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("closes");

    QTest::addRow("left button") << Qt::LeftButton << true;
    QTest::addRow("right button") << Qt::RightButton << true;
    QTest::addRow("middle button") << Qt::MiddleButton << false;
}

void AboutWindowTest::closeButtonShowsPressAndRelease() {
    QVERIFY(showCard());
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, closes);

    QLabel* closeButton = control(m_card, QStringLiteral("Image1"));
    // The pictures are taken before the press, as images of their own, so they do not depend on
    // the labels later on.
    const QImage pressedPicture = pictureOf(control(m_card, QStringLiteral("Image2")));
    const QImage restPicture = pictureOf(control(m_card, QStringLiteral("Image3")));
    QVERIFY(!restPicture.isNull());
    // If both pictures were alike, the comparisons below could not tell pressed from released.
    QVERIFY(pressedPicture != restPicture);
    QCOMPARE(pictureOf(closeButton), restPicture);

    // The press shows for all three buttons, also for the middle one, which does not close the
    // card: the picture changes and the button drops by 2 pixels, from 8 to 10, while x stays.
    QTest::mousePress(closeButton, button);
    QCOMPARE(closeButton->y(), 10);  // 120 + 30 twips
    QCOMPARE(closeButton->x(), 272);
    QCOMPARE(pictureOf(closeButton), pressedPicture);

    QTest::mouseRelease(closeButton, button);
    // The button can still be read after a release that closes the card, because deletion on close
    // waits for the event loop.
    QCOMPARE(closeButton->y(), 8);
    QCOMPARE(pictureOf(closeButton), restPicture);

    if (closes) {
        QVERIFY(m_card->isHidden());
        // Hiding is immediate but deletion is deferred, so this keeps processing events until the
        // guarded pointer turns null.
        QTRY_VERIFY(m_card.isNull());
    } else {
        // Lets pending events run, so that a close or deletion wrongly set off by the release
        // would take effect before the checks.
        QTest::qWait(0);
        QVERIFY(!m_card.isNull());
        QVERIFY(m_card->isVisible());
    }
}

void AboutWindowTest::closeButtonReleasedElsewhereKeepsTheCard() {
    QVERIFY(showCard());
    QLabel* closeButton = control(m_card, QStringLiteral("Image1"));
    const QImage restPicture = pictureOf(control(m_card, QStringLiteral("Image3")));

    QTest::mousePress(closeButton, Qt::LeftButton);
    // Local to the button, which is 19 x 19, so the pointer is well outside when it is released.
    QTest::mouseMove(closeButton, QPoint(-40, 30));
    QTest::mouseRelease(closeButton, Qt::LeftButton, {}, QPoint(-40, 30));

    QCOMPARE(closeButton->y(), 8);
    QCOMPARE(pictureOf(closeButton), restPicture);
    QTest::qWait(0);
    QVERIFY(!m_card.isNull());
    QVERIFY(m_card->isVisible());
}

void AboutWindowTest::aboutButtonPlacesTheCardBesideTheMainWindow() {
    std::unique_ptr<MainWindow> window;
    QVERIFY(showMainWindow(window));
    QVERIFY(openCardFrom(*window));

    // At 15 twips to the pixel, 1500 gives 100 and 400 gives 26.67, rounded to 27; the card thus
    // stands at 140, 87.
    QCOMPARE(m_card->pos(), kMainWindowStart + QPoint(100, 27));  // 1500 and 400 twips
    // As its child, the card is destroyed with the window at the end of this function, before
    // cleanup runs.
    QCOMPARE(m_card->parentWidget(), window.get());
}

void AboutWindowTest::mainWindowTakesNoInputWhileTheCardIsOpen() {
    std::unique_ptr<MainWindow> window;
    QVERIFY(showMainWindow(window));
    const QPoint lamp = centreOf(window.get(), QStringLiteral("Image8"));
    // Reads the option afresh at each call, as the character '0' or '1'.
    const auto lampState = [&] { return window->optionState().Get(OptionGroup::ViewFlags, 0); };

    clickWindowAt(window.get(), lamp);
    QCOMPARE(lampState(), '1');

    QVERIFY(openCardFrom(*window));
    // Kept apart from m_card, which openCardFrom points to the second card at the end of the test.
    const QPointer<AboutWindow> first = m_card;
    QCOMPARE(QApplication::activeModalWidget(), first.data());
    // Both clicks must be swallowed: the first would switch the lamp back to '0', the second would
    // open another card.
    clickWindowAt(window.get(), lamp);
    clickWindowAt(window.get(), kAboutButtonFace);
    QCOMPARE(lampState(), '1');
    QCOMPARE(window->findChildren<AboutWindow*>().size(), 1);

    clickWindowAt(first, centreOf(first, QStringLiteral("Image1")));
    // The old card must be gone before the next openCardFrom, which would otherwise find it, and
    // before the final count of one.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    clickWindowAt(window.get(), lamp);
    // One click takes the lamp from '1' to '0', so the window takes input again and the earlier
    // blocked click was not merely held back; with that one added it would be '1' again.
    QCOMPARE(lampState(), '0');

    QVERIFY(openCardFrom(*window));
    QCOMPARE(window->findChildren<AboutWindow*>().size(), 1);
}

}  // namespace kevo

// Stands outside the namespace because it defines main, which creates the QApplication and runs
// the slots. The .moc file has to be included after it since the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(kevo::AboutWindowTest)
#include "about_window_test.moc"
