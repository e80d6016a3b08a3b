#include "ui/about_window/about_window.h"

#include "ui/about_window/about_settings.h"
#include "ui/assets/assets.h"
#include "ui/platform/platform_services.h"
#include "ui/twips.h"
#include "ui/widgets/accessible_tree.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/designed_font.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <array>

namespace kevo {

namespace {

constexpr int kCardWidth = 4455;
constexpr int kCardHeight = 3135;

constexpr QRgb kBlue = storedColor(0x00C00000);
constexpr QRgb kRed = storedColor(0x000000FF);
constexpr QRgb kLightBlue = storedColor(0x00FFC0C0);

constexpr char kProgramTitle[] = "KEVO v.1.1";
constexpr char kMailSubjectKey[] = "Subject";
constexpr char kCrLf[] = "\r\n";

constexpr const char* kCloseButton = "Image1";
constexpr const char* kClosePressed = "Image2";
constexpr const char* kCloseRest = "Image3";
constexpr const char* kTitleShadow = "Label8";
constexpr const char* kCredits = "Label9";
constexpr const char* kMail = "Label6";
constexpr const char* kMailHeading = "Label4";
constexpr const char* kProductName = "Label2";
constexpr const char* kSimulatorSite = "Label5";
constexpr const char* kMakersSite = "Label7";

// The links in the order Tab reaches them after the close button: the reading order.
constexpr auto kLinks = std::to_array<const char*>({kMail, kSimulatorSite, kMakersSite});

// In stacking order, back to front: Label1 covers its shadow Label8. The labels black or in the
// window's default font take the card's. The frame and the rule let presses through to the card,
// which drags it like the labels that drag.
constexpr auto kControls = std::to_array<ControlRow>({
    {.name = "Shape1",
     .kind = ControlKind::Frame,
     .left = 0,
     .top = 0,
     .width = kCardWidth,
     .height = kCardHeight},
    {.name = kTitleShadow,
     .kind = ControlKind::Label,
     .left = 140,
     .top = 200,
     .text = kProgramTitle,
     .points = 24,
     .bold = true,
     .italic = true,
     .drags = true},
    {.name = "Label1",
     .kind = ControlKind::Label,
     .left = 120,
     .top = 120,
     .text = kProgramTitle,
     .color = kBlue,
     .points = 24,
     .bold = true,
     .italic = true,
     .drags = true},
    {.name = "Line1",
     .kind = ControlKind::Rule,
     .left = 240,
     .top = 720,
     .width = 3120 - 240,
     .color = kRed},
    {.name = "Label2",
     .kind = ControlKind::Label,
     .left = 120,
     .top = 840,
     .text = "Extended TARVI v.2.0",
     .points = 9.75,
     .bold = true,
     .drags = true},
    {.name = "Label4",
     .kind = ControlKind::Label,
     .left = 2520,
     .top = 840,
     .text = "E-Mail",
     .drags = true},
    {.name = kMail,
     .kind = ControlKind::Label,
     .left = 3000,
     .top = 840,
     .text = kContactEmail,
     .color = kLightBlue,
     .bold = true,
     .hand = true},
    // Its caption is put together by the load step.
    {.name = kCredits,
     .kind = ControlKind::Label,
     .left = 120,
     .top = 1920,
     .color = kRed,
     .bold = true,
     .drags = true},
    {.name = kSimulatorSite,
     .kind = ControlKind::Label,
     .left = 1680,
     .top = 2160,
     .text = kSimulatorSiteUrl,
     .color = kBlue,
     .bold = true,
     .hand = true},
    {.name = kMakersSite,
     .kind = ControlKind::Label,
     .left = 1680,
     .top = 2400,
     .text = kMakersSiteUrl,
     .color = kBlue,
     .bold = true,
     .hand = true},
    {.name = "Label3",
     .kind = ControlKind::Label,
     .left = 120,
     .top = 2880,
     .text = kAuthorshipNotice,
     .drags = true},
    {.name = kCloseButton,
     .kind = ControlKind::Picture,
     .left = 4080,
     .top = 120,
     .width = 285,
     .height = 285,
     .picture = "about_close",
     .press = Press::Sinks},
    {.name = kClosePressed,
     .kind = ControlKind::HiddenPicture,
     .left = 3720,
     .top = 120,
     .width = 285,
     .height = 285,
     .picture = "about_close_pressed"},
    {.name = kCloseRest,
     .kind = ControlKind::HiddenPicture,
     .left = 3360,
     .top = 120,
     .width = 285,
     .height = 285,
     .picture = "about_close"},
});

static_assert(controlRowsAreSound(kControls));

const QString kBackgroundPicture = QStringLiteral("about_background");

// The designed left of the address, 3000 twips, is where the designed face ended "E-Mail"; a
// wider face, or a longer address, would run it into its heading or past the card's edge. So the
// address follows its heading with some air, and the two move left together as far as needed to
// end inside the frame, but no nearer the product name than that air; an address longer than that
// leaves still runs past the frame.
constexpr int kMailGapPixels = 5;
constexpr int kFramePixels = 1;
// The light address reads on the sky from a dark, half-clear plate under it, a little wider than
// its text.
constexpr QRgb kMailPlateColor = qRgba(0x0B, 0x23, 0x50, 0xC8);
constexpr int kMailPlateBesidePixels = 2;
// And above and below it, so that its rounded corners stay clear of the text.
constexpr int kMailPlateAbovePixels = 1;
constexpr qreal kMailPlateRadius = 3.0;
// Between the plate's end and the frame.
constexpr int kMailEndPixels = 3;

QUrl mailUrl(const QString& address) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QString::fromLatin1(kMailSubjectKey), QString::fromLatin1(kProgramTitle));
    url.setQuery(query);
    return url;
}

QString creditsCaption() {
    const QString lineBreak = QString::fromLatin1(kCrLf);
    return QStringLiteral("Programming:") + lineBreak + QStringLiteral("Talvik") + lineBreak +
           QStringLiteral("Design:") + lineBreak + QStringLiteral("Lumeno");
}

}  // namespace

AboutWindow::AboutWindow(PlatformServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_services(services),
      m_controls(kControls, *this),
      m_drag(*this),
      m_closeButton(m_controls.get<ClickableLabel>(kCloseButton)),
      m_closePressed(m_controls.get<ClickableLabel>(kClosePressed)),
      m_closeRest(m_controls.get<ClickableLabel>(kCloseRest)),
      m_focusMark(*this) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(appIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsSizeToPixels(kCardWidth, kCardHeight));
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    setFont(designedFont());

    const qreal ratio = devicePixelRatioF();
    m_background = assetPixmap(kBackgroundPicture, assetSize(kBackgroundPicture), ratio);
    m_controls.drawPictures(ratio);
    m_controls.attachDrags(m_drag);
    m_controls.attachPressFeedback();
    connectCloseButton();
    connectLink(kSimulatorSite, QUrl(QString::fromUtf8(kSimulatorSiteUrl)));
    connectLink(kMakersSite, QUrl(QString::fromUtf8(kMakersSiteUrl)));
    connectLink(kMail, mailUrl(QString::fromUtf8(kContactEmail)));
    connectKeyboard();
    // The title is read once; its shadow only draws.
    hideFromAssistiveTechnology(m_controls.get<QWidget>(kTitleShadow));

    auto& credits = m_controls.get<ClickableLabel>(kCredits);
    credits.setText(creditsCaption());
    credits.adjustSize();
    placeMailLine();
}

void AboutWindow::placeMailLine() {
    QWidget& heading = m_controls.get<QWidget>(kMailHeading);
    QWidget& address = m_controls.get<QWidget>(kMail);
    const QWidget& product = m_controls.get<QWidget>(kProductName);
    const int end = width() - kFramePixels - kMailEndPixels - kMailPlateBesidePixels;
    const int beside = kMailGapPixels + kMailPlateBesidePixels;
    const int overrun = heading.x() + heading.width() + beside + address.width() - end;
    const int room = heading.x() - (product.x() + product.width() + kMailGapPixels);
    heading.move(heading.x() - std::clamp(overrun, 0, std::max(room, 0)), heading.y());
    address.move(heading.x() + heading.width() + beside, address.y());
}

void AboutWindow::connectCloseButton() {
    // Like the card's other texts, in English whatever the main window's language; it also names
    // the button to assistive technology.
    m_closeButton.setToolTip(QStringLiteral("Close"));
    // The button sinks and comes back as every picture button does; it also looks pressed
    // meanwhile.
    connect(&m_closeButton, &ClickableLabel::pressed, this,
            [this] { m_closeButton.setPixmap(m_closePressed.pixmap()); });
    connect(&m_closeButton, &ClickableLabel::released, this,
            [this] { m_closeButton.setPixmap(m_closeRest.pixmap()); });
    connect(&m_closeButton, &ClickableLabel::clicked, this, &QDialog::close);
}

void AboutWindow::connectLink(const char* name, const QUrl& url) {
    auto& link = m_controls.get<ClickableLabel>(name);
    link.setRole(ClickableLabel::Role::Link);
    // Whether a browser or a mail program answers is not the card's concern.
    connect(&link, &ClickableLabel::clicked, this, [this, url] { m_services.openUrl(url); });
}

// Tab goes from the close button through the links, top to bottom, with the focus mark around
// the one in focus; Space or Enter opens it as a click does.
void AboutWindow::connectKeyboard() {
    QWidget* previous = &m_closeButton;
    m_focusMark.watch(m_closeButton);
    for (const char* name : kLinks) {
        auto& link = m_controls.get<QWidget>(name);
        link.setFocusPolicy(Qt::TabFocus);
        m_focusMark.watch(link);
        setTabOrder(previous, &link);
        previous = &link;
    }
    // The card opens with the close button in focus, so that Enter or Space closes it rather
    // than starting a mail.
    m_closeButton.setFocus(Qt::OtherFocusReason);
}

// The card's own background drags it too, with the same drag state as its labels.
void AboutWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_drag.press(event->position(), event->button());
}

void AboutWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    m_drag.move(event->position());
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    m_drag.release();
}

void AboutWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kMailPlateColor));
    const QRect address = m_controls.get<QWidget>(kMail).geometry();
    painter.drawRoundedRect(
        QRectF(address).adjusted(-kMailPlateBesidePixels, -kMailPlateAbovePixels,
                                 kMailPlateBesidePixels, kMailPlateAbovePixels),
        kMailPlateRadius, kMailPlateRadius);
}

}  // namespace kevo
