#include "ui/main_window/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QScreen>
#include <QStringList>
#include <QWindow>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "engine/option_scanner.h"
#include "ui/about_window/about_window.h"
#include "ui/assets/assets.h"
#include "ui/main_window/button_picture.h"
#include "ui/main_window/filled_shape.h"
#include "ui/main_window/picture_box.h"
#include "ui/platform/platform_services.h"
#include "ui/platform/system_path.h"
#include "ui/twips.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/designed_font.h"

namespace kevo {

namespace {

constexpr QRgb kCapsuleGrey = qRgb(0xC0, 0xC0, 0xC0);
constexpr QRgb kFailureTextColor = qRgb(0xFF, 0x00, 0x00);

const QStringList kOpenFilters{QStringLiteral("Track Files (*.trk)"),
                               QStringLiteral("Mission Files (*.mis)")};

// The rounded rectangle that the window is cut to: the whole window less what lies outside the
// four corner ellipses.
QRegion roundedWindowRegion(QSize size) {
    const int diameter = kCornerEllipsePixels;
    const int radius = diameter / 2;
    const int right = size.width();
    const int bottom = size.height();
    const QRegion cornerSquares = QRegion(0, 0, radius, radius) +
                                  QRegion(right - radius, 0, radius, radius) +
                                  QRegion(0, bottom - radius, radius, radius) +
                                  QRegion(right - radius, bottom - radius, radius, radius);
    const QRegion cornerEllipses =
        QRegion(0, 0, diameter, diameter, QRegion::Ellipse) +
        QRegion(right - diameter, 0, diameter, diameter, QRegion::Ellipse) +
        QRegion(0, bottom - diameter, diameter, diameter, QRegion::Ellipse) +
        QRegion(right - diameter, bottom - diameter, diameter, diameter, QRegion::Ellipse);
    return QRegion(0, 0, right, bottom).subtracted(cornerSquares).united(cornerEllipses);
}

// Runs a pass over the file with the wait pointer showing.
PassResult withWaitCursor(const std::function<PassResult()>& pass) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the pointer change and pending repaints show before the pass keeps the loop busy.
    // Input stays queued, so no second click can start while the pass runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const PassResult result = pass();
    QGuiApplication::restoreOverrideCursor();
    return result;
}

QString fromRawPath(const std::string& rawPath) {
    return QFile::decodeName(QByteArray::fromStdString(rawPath));
}

const PressFeedbackRow* pressFeedbackRow(const char* name) {
    for (const PressFeedbackRow& row : kPressFeedbackRows) {
        if (qstrcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

template <typename Control>
Control* MainWindow::control(const char* name) const {
    return findChild<Control*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

MainWindow::MainWindow(PlatformServices& services, std::filesystem::path programFolder,
                       std::filesystem::path userFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_services(services),
      m_preferences(std::move(programFolder), std::move(userFolder), *this),
      m_drag(*this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KEVO"));
    setWindowIcon(appIcon());
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFont(designedFont());
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, Qt::white);
    setPalette(labels);

    createControls();
    createToggleRows();
    renderPictures();
    connectPressFeedback();
    connectActions();
    m_state.SetObserver(
        [this](OptionGroup group, int index, char value) { showCell(group, index, value); });

    // Start-up as designed: size, shape, no file yet, the preferences (which apply a caption
    // set), no drag in progress. The second-copy check belongs to the program's start.
    setFixedSize(twipsSizeToPixels(kWindowWidthTwips, kWindowHeightTwips));
    setMask(roundedWindowRegion(size()));
    m_fileLoaded = 0;
    m_preferences.LoadPreferences();
    m_drag.release();

    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void MainWindow::createControls() {
    for (const ControlRow& row : kControlRows) {
        QWidget* widget = createControl(row);
        widget->setObjectName(QString::fromLatin1(row.name));
        if (row.width == kAutoSize) {
            widget->move(twipsToPixels(row.left, row.top));
        } else {
            widget->setGeometry(twipsRectToPixels(row.left, row.top, row.width, row.height));
        }
    }
}

QWidget* MainWindow::createControl(const ControlRow& row) {
    switch (row.kind) {
        case ControlKind::Picture:
            return new ClickableLabel(this);
        case ControlKind::HiddenPicture: {
            auto* picture = new ClickableLabel(this);
            picture->hide();
            return picture;
        }
        case ControlKind::PictureBox:
            return new PictureBox(this);
        case ControlKind::Heading: {
            // The designed caption is the label's name until a caption set replaces it.
            auto* heading = new QLabel(QString::fromLatin1(row.name), this);
            heading->setFont(designedFont(kDesignedPoints, true));
            heading->adjustSize();
            return heading;
        }
        case ControlKind::Circle:
            return new FilledShape(FilledShape::Form::Circle, QColor(kCapsuleGrey), this);
        case ControlKind::RoundedBox:
            return new FilledShape(FilledShape::Form::RoundedBox, QColor(kCapsuleGrey), this);
        case ControlKind::TextBox:
            return createPathBox();
    }
    Q_UNREACHABLE();
    return nullptr;
}

QLineEdit* MainWindow::createPathBox() {
    m_pathBox = new QLineEdit(this);
    m_pathBox->setFrame(false);
    m_pathBox->setTextMargins(0, 0, 0, 0);
    QPalette colors = m_pathBox->palette();
    colors.setColor(QPalette::Base, QColor(kCapsuleGrey));
    colors.setColor(QPalette::Text, Qt::black);
    m_pathBox->setPalette(colors);
    return m_pathBox;
}

void MainWindow::createToggleRows() {
    for (std::size_t row = 0; row < kToggleRows.size(); ++row) {
        const ToggleRow& toggleRow = kToggleRows[row];
        auto* lamp = new ClickableLabel(this);
        lamp->setObjectName(QString::fromLatin1(toggleRow.lamp));
        lamp->setGeometry(twipsRectToPixels(toggleRow.lampLeft, toggleRow.lampTop, kLampSizeTwips,
                                            kLampSizeTwips));
        auto* caption = new ClickableLabel(QString::fromLatin1(toggleRow.caption), this);
        caption->setObjectName(QString::fromLatin1(toggleRow.caption));
        caption->move(twipsToPixels(toggleRow.captionLeft, toggleRow.captionTop));
        caption->adjustSize();
        const auto flip = [this, toggleRow] { toggle(toggleRow.group, toggleRow.index); };
        connect(lamp, &ClickableLabel::clicked, this, flip);
        connect(caption, &ClickableLabel::clicked, this, flip);
        m_lamps[row] = lamp;
    }
}

void MainWindow::renderPictures() {
    const qreal ratio = devicePixelRatioF();
    m_background = assetPixmap(QStringLiteral("background"),
                               twipsSizeToPixels(kWindowWidthTwips, kWindowHeightTwips), ratio);
    for (const ControlRow& row : kControlRows) {
        if (row.picture == nullptr) {
            continue;
        }
        const QImage art = assetImage(QString::fromLatin1(row.picture),
                                      twipsSizeToPixels(row.width, row.height), ratio);
        if (auto* box = control<PictureBox>(row.name)) {
            const PressFeedbackRow* feedback = pressFeedbackRow(row.name);
            box->setPicture(
                feedback != nullptr && feedback->faceOnly ? composeOnButtonBackColor(art) : art);
        } else {
            control(row.name)->setPixmap(QPixmap::fromImage(art));
        }
    }
    for (const ToggleRow& row : kToggleRows) {
        showCell(row.group, row.index, m_state.Get(row.group, row.index));
    }
    const QCursor hand = handCursor(ratio);
    for (const LanguageButtonRow& row : kLanguageButtonRows) {
        control(row.name)->setCursor(hand);
    }
    update();
}

void MainWindow::connectPressFeedback() {
    for (const PressFeedbackRow& row : kPressFeedbackRows) {
        ClickableLabel* button = control(row.name);
        connect(button, &ClickableLabel::pressed, this,
                [this, button, &row](QPointF position) { pressButton(button, row, position); });
        // The button that took the press gets the release, also when the pointer has left it.
        connect(button, &ClickableLabel::released, this,
                [button, &row] { button->move(button->x(), twipsToPixels(row.releaseTop)); });
    }
}

void MainWindow::connectActions() {
    // Only the title strip drags the window.
    ClickableLabel* titleStrip = control(kTitleStrip);
    connect(titleStrip, &ClickableLabel::pressed, this, [this](QPointF at) { m_drag.press(at); });
    connect(titleStrip, &ClickableLabel::moved, this, [this](QPointF at) { m_drag.move(at); });
    connect(titleStrip, &ClickableLabel::released, this, [this] { m_drag.release(); });
    connect(control(kMinimizeButton), &ClickableLabel::clicked, this, &QWidget::showMinimized);
    connect(control(kCloseButton), &ClickableLabel::clicked, this, &QWidget::close);
    for (const LanguageButtonRow& row : kLanguageButtonRows) {
        const Language language = row.language;
        connect(control(row.name), &ClickableLabel::clicked, this,
                [this, language] { chooseLanguage(language); });
    }
    connect(control(kOpenButton), &ClickableLabel::clicked, this, &MainWindow::openFile);

    // The big buttons act only when the press that began the click landed on the oval face.
    const std::array<std::pair<const char*, std::function<void()>>, 3> faceActions{{
        {kSaveButton, [this] { saveFile(); }},
        {kAboutButton, [this] { showAbout(); }},
        {kExitButton, [this] { close(); }},
    }};
    for (const auto& [name, action] : faceActions) {
        const char* button = name;
        connect(control(button), &ClickableLabel::clicked, this, [this, button, action] {
            if (pressIsOnFace(button)) {
                action();
            }
        });
    }
}

void MainWindow::pressButton(ClickableLabel* button, const PressFeedbackRow& row,
                             QPointF position) {
    if (row.faceOnly) {
        m_press = QPoint(pixelsToWholeTwips(position.x()), pixelsToWholeTwips(position.y()));
        if (!pressIsOnFace(row.name)) {
            return;
        }
    }
    button->move(button->x(), twipsToPixels(pixelsToTwips(button->y()) + kPressTravelTwips));
}

bool MainWindow::pressIsOnFace(const char* button) const {
    const std::optional<QRgb> color = control<PictureBox>(button)->pointColor(m_press);
    return color.has_value() && *color != kButtonBackColor;
}

void MainWindow::toggle(OptionGroup group, int index) {
    m_state.Set(group, index, m_state.Get(group, index) == kOn ? kOff : kOn);
}

void MainWindow::showCell(OptionGroup group, int index, char value) {
    const QPixmap picture = control(value == kOn ? kLampOnTemplate : kLampOffTemplate)->pixmap();
    for (std::size_t row = 0; row < kToggleRows.size(); ++row) {
        if (kToggleRows[row].group == group && kToggleRows[row].index == index) {
            m_lamps[row]->setPixmap(picture);
        }
    }
}

void MainWindow::ApplyCaption(std::size_t row, std::string_view utf8Text) {
    const CaptionTarget& target = CaptionTable.at(row).target;
    const QString name =
        QString::fromUtf8(target.control.data(), static_cast<qsizetype>(target.control.size()));
    const QString text =
        QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
    switch (target.kind) {
        case CaptionKind::Caption:
            if (auto* label = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly)) {
                label->setText(text);
                label->adjustSize();
            }
            break;
        case CaptionKind::ToolTip:
            if (auto* widget = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
                widget->setToolTip(text);
            }
            break;
        case CaptionKind::DialogTitle:
            m_dialogTitle = text;
            break;
    }
}

void MainWindow::chooseLanguage(Language language) {
    m_preferences.SetLanguageName(std::string(LanguageNameOf(language)));
    m_preferences.ApplyLanguage(language);
    refreshFailureDisplay();
}

Language MainWindow::currentLanguage() const {
    return FindLanguage(m_preferences.LanguageName()).value_or(Language::Russian);
}

void MainWindow::openFile() {
    // Shown and stored the way the system writes paths: with backslashes on Windows.
    const QString path = QDir::toNativeSeparators(m_services.getOpenFileName(
        this, m_dialogTitle, fromRawPath(m_preferences.StartFolder()), kOpenFilters));
    if (path.isEmpty()) {
        return;
    }
    const std::filesystem::path file = systemPath(path);
    const PassResult result = withWaitCursor([&] { return ReadOptions(file, m_state); });
    if (!result.ok()) {
        // A failed load changes nothing: the path, the options and FileLoaded stay as they were.
        showFailure({Failure::Action::Open, result.status, result.error});
        return;
    }
    m_pathBox->setText(path);
    m_preferences.SetCurrentPath(QFile::encodeName(path).toStdString());
    m_openedFile = file;
    m_fileLoaded = 1;
    clearFailure();
}

void MainWindow::saveFile() {
    if (m_fileLoaded != 1) {
        return;
    }
    const PassResult result = withWaitCursor([&] { return WriteOptions(m_openedFile, m_state); });
    if (!result.ok()) {
        // The last path is recorded only for a file that really took the options.
        showFailure({Failure::Action::Save, result.status, result.error});
        return;
    }
    if (!m_preferences.SavePreferences()) {
        showFailure({Failure::Action::Preferences, PassStatus::Ok, {}});
        return;
    }
    clearFailure();
}

void MainWindow::showAbout() {
    // A new card for each showing; it deletes itself when closed.
    auto* about = new AboutWindow(m_services, this);
    PlaceAboutWindow(*about);
    about->show();
}

void MainWindow::PlaceAboutWindow(QWidget& about) const {
    about.move(pos() + twipsToPixels(kAboutOffsetLeftTwips, kAboutOffsetTopTwips));
}

void MainWindow::showFailure(const Failure& failure) {
    m_failure = failure;
    refreshFailureDisplay();
}

void MainWindow::clearFailure() {
    m_failure.reset();
    refreshFailureDisplay();
}

void MainWindow::refreshFailureDisplay() {
    const QColor textColor = m_failure ? QColor(kFailureTextColor) : QColor(Qt::black);
    QPalette colors = m_pathBox->palette();
    colors.setColor(QPalette::Text, textColor);
    colors.setColor(QPalette::PlaceholderText, textColor);
    m_pathBox->setPalette(colors);
    // An empty path box shows the headline, so a failure before any file is open still shows.
    const Language language = currentLanguage();
    m_pathBox->setToolTip(m_failure ? describeFailure(language, *m_failure) : QString());
    m_pathBox->setPlaceholderText(m_failure ? failureHeadline(language, m_failure->action)
                                            : QString());
}

void MainWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The pictures are drawn for the screen's pixel ratio; a move to another screen redraws them.
    if (!m_screenWatched && windowHandle() != nullptr) {
        m_screenWatched = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::renderPictures);
        if (!qFuzzyCompare(devicePixelRatioF(), m_background.devicePixelRatioF())) {
            renderPictures();
        }
    }
}

}  // namespace kevo
