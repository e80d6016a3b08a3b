#include "ui/about_window/about_window.h"

#include "ui/about_window/about_settings.h"
#include "ui/assets/assets.h"
#include "ui/platform/platform_services.h"
#include "ui/twips.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/designed_font.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QUrlQuery>

namespace kevo {

namespace {

constexpr int kCardWidth = 4455;
constexpr int kCardHeight = 3135;
constexpr int kCloseButtonTop = 120;
constexpr int kPressTravel = 30;
constexpr int kRuleThicknessPixels = 1;
constexpr int kFrameThicknessPixels = 1;

// Colors are written as stored, &H00BBGGRR&: red in the lowest byte.
constexpr unsigned kBlack = 0x00000000;
constexpr unsigned kWhite = 0x00FFFFFF;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;
constexpr unsigned kColorByte = 0xFF;

constexpr char kProgramTitle[] = "KEVO v.1.1";
constexpr char kMailSubjectKey[] = "Subject";
constexpr char kCrLf[] = "\r\n";

enum class Kind { Frame, Rule, Label, Picture };

enum class Role { None, Drag, WebLink, MailLink, CloseButton, PressedPicture, RestPicture };

struct ControlRow {
    const char* name;
    Kind kind;
    int left;
    int top;
    int width = 0;  // twips; labels size themselves to their text
    int height = 0;
    unsigned color = kBlack;
    double points = kDesignedPoints;
    bool bold = false;
    bool italic = false;
    Role role = Role::None;
    const char* text = nullptr;
    const char* picture = nullptr;
};

// In stacking order, back to front: Label1 covers its shadow Label8.
constexpr ControlRow kControls[] = {
    {.name = "Shape1",
     .kind = Kind::Frame,
     .left = 0,
     .top = 0,
     .width = kCardWidth,
     .height = kCardHeight},
    {.name = "Label8",
     .kind = Kind::Label,
     .left = 140,
     .top = 200,
     .points = 24,
     .bold = true,
     .italic = true,
     .role = Role::Drag,
     .text = kProgramTitle},
    {.name = "Label1",
     .kind = Kind::Label,
     .left = 120,
     .top = 120,
     .color = 0x00C00000,
     .points = 24,
     .bold = true,
     .italic = true,
     .role = Role::Drag,
     .text = kProgramTitle},
    {.name = "Line1",
     .kind = Kind::Rule,
     .left = 240,
     .top = 720,
     .width = 3120 - 240,
     .color = 0x000000FF},
    {.name = "Label2",
     .kind = Kind::Label,
     .left = 120,
     .top = 840,
     .points = 9.75,
     .bold = true,
     .role = Role::Drag,
     .text = "Extended TARVI v.2.0"},
    {.name = "Label4",
     .kind = Kind::Label,
     .left = 2520,
     .top = 840,
     .role = Role::Drag,
     .text = "E-Mail"},
    {.name = "Label6",
     .kind = Kind::Label,
     .left = 3000,
     .top = 840,
     .color = 0x00FFC0C0,
     .bold = true,
     .role = Role::MailLink,
     .text = kContactEmail},
    // Label9's caption is put together by the load step.
    {.name = "Label9",
     .kind = Kind::Label,
     .left = 120,
     .top = 1920,
     .color = 0x000000FF,
     .bold = true,
     .role = Role::Drag},
    {.name = "Label5",
     .kind = Kind::Label,
     .left = 1680,
     .top = 2160,
     .color = 0x00C00000,
     .bold = true,
     .role = Role::WebLink,
     .text = kSimulatorSiteUrl},
    {.name = "Label7",
     .kind = Kind::Label,
     .left = 1680,
     .top = 2400,
     .color = 0x00C00000,
     .bold = true,
     .role = Role::WebLink,
     .text = kMakersSiteUrl},
    {.name = "Label3",
     .kind = Kind::Label,
     .left = 120,
     .top = 2880,
     .role = Role::Drag,
     .text = kAuthorshipNotice},
    {.name = "Image1",
     .kind = Kind::Picture,
     .left = 4080,
     .top = kCloseButtonTop,
     .width = 285,
     .height = 285,
     .role = Role::CloseButton,
     .picture = "about_close"},
    {.name = "Image2",
     .kind = Kind::Picture,
     .left = 3720,
     .top = 120,
     .width = 285,
     .height = 285,
     .role = Role::PressedPicture,
     .picture = "about_close_pressed"},
    {.name = "Image3",
     .kind = Kind::Picture,
     .left = 3360,
     .top = 120,
     .width = 285,
     .height = 285,
     .role = Role::RestPicture,
     .picture = "about_close"},
};

const QString kCreditsLabel = QStringLiteral("Label9");
const QString kBackgroundPicture = QStringLiteral("about_background");

QColor storedColor(unsigned value) {
    return QColor(static_cast<int>(value & kColorByte),
                  static_cast<int>((value >> kGreenShift) & kColorByte),
                  static_cast<int>((value >> kBlueShift) & kColorByte));
}

void setColor(QWidget* control, QPalette::ColorRole role, unsigned color) {
    QPalette palette = control->palette();
    palette.setColor(role, storedColor(color));
    control->setPalette(palette);
}

QWidget* makeFrame(const ControlRow& row, QWidget* card) {
    auto* frame = new QFrame(card);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(kFrameThicknessPixels);
    setColor(frame, QPalette::WindowText, row.color);
    frame->resize(twipsSizeToPixels(row.width, row.height));
    return frame;
}

QWidget* makeRule(const ControlRow& row, QWidget* card) {
    auto* rule = new QWidget(card);
    rule->setAutoFillBackground(true);
    setColor(rule, QPalette::Window, row.color);
    rule->resize(twipsToPixels(row.width), kRuleThicknessPixels);
    return rule;
}

QWidget* makeLabel(const ControlRow& row, QWidget* card) {
    auto* label = new ClickableLabel(card);
    label->setTextFormat(Qt::PlainText);
    label->setFont(designedFont(row.points, row.bold, row.italic));
    setColor(label, QPalette::WindowText, row.color);
    if (row.text != nullptr) {
        label->setText(QString::fromUtf8(row.text));
    }
    label->adjustSize();
    return label;
}

QWidget* makePicture(const ControlRow& row, QWidget* card) {
    auto* picture = new ClickableLabel(card);
    const QSize size = twipsSizeToPixels(row.width, row.height);
    picture->resize(size);
    picture->setPixmap(
        assetPixmap(QString::fromLatin1(row.picture), size, card->devicePixelRatioF()));
    return picture;
}

QWidget* makeControl(const ControlRow& row, QWidget* card) {
    switch (row.kind) {
        case Kind::Frame:
            return makeFrame(row, card);
        case Kind::Rule:
            return makeRule(row, card);
        case Kind::Label:
            return makeLabel(row, card);
        case Kind::Picture:
            return makePicture(row, card);
    }
    return nullptr;
}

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
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_services(services), m_drag(*this) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(appIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsSizeToPixels(kCardWidth, kCardHeight));
    setColor(this, QPalette::Window, kWhite);
    setFont(designedFont());

    m_background =
        assetPixmap(kBackgroundPicture, assetSize(kBackgroundPicture), devicePixelRatioF());
    buildControls();

    auto* credits = findChild<QLabel*>(kCreditsLabel);
    credits->setText(creditsCaption());
    credits->adjustSize();
}

void AboutWindow::buildControls() {
    for (const ControlRow& row : kControls) {
        QWidget* control = makeControl(row, this);
        control->setObjectName(QString::fromLatin1(row.name));
        control->move(twipsToPixels(row.left, row.top));
        auto* clickable = qobject_cast<ClickableLabel*>(control);
        switch (row.role) {
            case Role::None:
                // Presses on the frame and the rule reach the card beneath and drag it.
                control->setAttribute(Qt::WA_TransparentForMouseEvents);
                break;
            case Role::Drag:
                connectDragHandle(clickable);
                break;
            case Role::WebLink:
                connectLink(clickable, QUrl(QString::fromUtf8(row.text)));
                break;
            case Role::MailLink:
                connectLink(clickable, mailUrl(QString::fromUtf8(row.text)));
                break;
            case Role::CloseButton:
                m_closeButton = clickable;
                break;
            case Role::PressedPicture:
                m_closePressed = clickable;
                control->hide();
                break;
            case Role::RestPicture:
                m_closeRest = clickable;
                control->hide();
                break;
        }
    }
    connect(m_closeButton, &ClickableLabel::pressed, this, [this] {
        m_closeButton->move(m_closeButton->x(),
                            twipsToPixels(pixelsToTwips(m_closeButton->y()) + kPressTravel));
        m_closeButton->setPixmap(m_closePressed->pixmap());
    });
    connect(m_closeButton, &ClickableLabel::released, this, [this] {
        m_closeButton->setPixmap(m_closeRest->pixmap());
        m_closeButton->move(m_closeButton->x(), twipsToPixels(kCloseButtonTop));
    });
    connect(m_closeButton, &ClickableLabel::clicked, this, &QDialog::close);
}

void AboutWindow::connectDragHandle(ClickableLabel* label) {
    connect(label, &ClickableLabel::pressed, this, [this](QPointF at) { m_drag.press(at); });
    connect(label, &ClickableLabel::moved, this, [this](QPointF at) { m_drag.move(at); });
    connect(label, &ClickableLabel::released, this, [this] { m_drag.release(); });
}

void AboutWindow::connectLink(ClickableLabel* label, const QUrl& url) {
    label->setCursor(handCursor(devicePixelRatioF()));
    // Whether a browser or a mail program answers is not the card's concern.
    connect(label, &ClickableLabel::clicked, this, [this, url] { m_services.openUrl(url); });
}

// The card's own background drags it too, with the same drag state as its labels.
void AboutWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_drag.press(event->position());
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
}

}  // namespace kevo
