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
#include <future>
#include <string>
#include <utility>

#include "engine/option_scanner.h"
#include "ui/about_window/about_window.h"
#include "ui/assets/assets.h"
#include "ui/main_window/button_picture.h"
#include "ui/platform/platform_services.h"
#include "ui/platform/system_path.h"
#include "ui/twips.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/designed_font.h"
#include "ui/widgets/picture_box.h"

namespace kevo {

namespace {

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

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MainWindow::MainWindow(PlatformServices& services, std::filesystem::path programFolder,
                       std::filesystem::path userFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_services(services),
      m_firstPictures(std::async(kDrawingLaunch, &MainWindow::drawPictures, devicePixelRatioF())),
      m_iconSizes(std::async(kDrawingLaunch, [] { return assetImages(appIconRequests()); })),
      m_controls(kWindowRows, *this),
      m_minimizeButton(m_controls.get<ClickableLabel>(kMinimizeButton)),
      m_closeButton(m_controls.get<ClickableLabel>(kCloseButton)),
      m_pathBox(m_controls.get<QLineEdit>(kPathBox)),
      m_openButton(m_controls.get<PictureBox>(kOpenButton)),
      m_saveButton(m_controls.get<PictureBox>(kSaveButton)),
      m_aboutButton(m_controls.get<PictureBox>(kAboutButton)),
      m_exitButton(m_controls.get<PictureBox>(kExitButton)),
      m_lampOn(m_controls.get<ClickableLabel>(kLampOnTemplate)),
      m_lampOff(m_controls.get<ClickableLabel>(kLampOffTemplate)),
      m_preferences(std::move(programFolder), std::move(userFolder), *this),
      m_drag(*this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KEVO"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFont(designedFont());
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, Qt::white);
    setPalette(labels);

    findTogglesAndCaptions();
    showPictures(m_firstPictures.get());
    connectHandlers();
    m_state.SetObserver(
        [this](OptionGroup group, int index, char value) { showCell(group, index, value); });

    // Start-up as designed: size, shape, no file yet, the preferences (which apply a caption
    // set), no drag in progress. The second-copy check belongs to the program's start.
    setFixedSize(twipsSizeToPixels(kWindowWidthTwips, kWindowHeightTwips));
    setMask(roundedWindowRegion(size()));
    m_fileLoaded = 0;
    m_preferences.LoadPreferences();
    m_drag.release();
    setWindowIcon(appIcon(m_iconSizes.get()));

    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void MainWindow::findTogglesAndCaptions() {
    for (const ToggleRow& row : kToggleRows) {
        m_toggles[optionOf(row)] = {&m_controls.get<ClickableLabel>(row.lamp),
                                    &m_controls.get<ClickableLabel>(row.caption)};
    }
    for (std::size_t row = 0; row < CaptionTable.size(); ++row) {
        const CaptionTarget& target = CaptionTable[row].target;
        switch (target.kind) {
            case CaptionKind::Caption:
                m_captionTargets[row] = &m_controls.get<QLabel>(target.control);
                break;
            case CaptionKind::ToolTip:
                m_captionTargets[row] = &m_controls.get<QWidget>(target.control);
                break;
            case CaptionKind::DialogTitle:
                break;
        }
    }
}

MainWindow::Pictures MainWindow::drawPictures(qreal devicePixelRatio) {
    // The background beside the controls' pictures.
    std::future<QImage> background = std::async(kDrawingLaunch, [devicePixelRatio] {
        return assetImage(QStringLiteral("background"),
                          twipsSizeToPixels(kWindowWidthTwips, kWindowHeightTwips),
                          devicePixelRatio);
    });
    Controls::Pictures controls = Controls::renderPictures(
        kWindowRows, devicePixelRatio, [](const ControlRow& row, const QImage& art) {
            // The big buttons' hit test reads their pictures, which must show ButtonBackColor
            // exactly around their faces.
            return row.press == Press::SinksOnFace ? composeOnButtonBackColor(art) : art;
        });
    return {background.get(), std::move(controls)};
}

void MainWindow::showPictures(const Pictures& pictures) {
    m_background = QPixmap::fromImage(pictures.background);
    m_controls.showPictures(pictures.controls);
    for (const Option& option : Options) {
        showCell(option.group, option.index, m_state.Get(option.group, option.index));
    }
    update();
}

void MainWindow::renderPictures() {
    showPictures(drawPictures(devicePixelRatioF()));
}

void MainWindow::connectHandlers() {
    m_controls.attachDrags(m_drag);
    m_controls.attachPressFeedback([this](PictureBox& button, QPointF position) {
        // PressX and PressY: the click reads the picture at the same place again.
        m_press = QPoint(pixelsToWholeTwips(position.x()), pixelsToWholeTwips(position.y()));
        return pressIsOnFace(button);
    });
    connect(&m_minimizeButton, &ClickableLabel::clicked, this, &QWidget::showMinimized);
    connect(&m_closeButton, &ClickableLabel::clicked, this, &QWidget::close);
    for (const LanguageButtonRow& row : kLanguageButtonRows) {
        const Language language = row.language;
        connect(&m_controls.get<ClickableLabel>(row.name), &ClickableLabel::clicked, this,
                [this, language] { chooseLanguage(language); });
    }
    for (std::size_t option = 0; option < Options.size(); ++option) {
        // A click on the caption does what a click on the lamp does.
        for (ClickableLabel* clicked : {m_toggles[option].lamp, m_toggles[option].caption}) {
            connect(clicked, &ClickableLabel::clicked, this,
                    [this, option] { toggle(Options[option]); });
        }
    }
    connect(&m_openButton, &ClickableLabel::clicked, this, &MainWindow::openFile);

    // The big buttons act only when the press that began the click landed on the oval face.
    const auto actOnFace = [this](PictureBox& button, const std::function<void()>& action) {
        connect(&button, &ClickableLabel::clicked, this, [this, &button, action] {
            if (pressIsOnFace(button)) {
                action();
            }
        });
    };
    actOnFace(m_saveButton, [this] { saveFile(); });
    actOnFace(m_aboutButton, [this] { showAbout(); });
    actOnFace(m_exitButton, [this] { close(); });
}

bool MainWindow::pressIsOnFace(const PictureBox& button) const {
    const std::optional<QRgb> color = button.pointColor(m_press);
    return color.has_value() && *color != kButtonBackColor;
}

void MainWindow::toggle(const Option& option) {
    m_state.Set(option.group, option.index,
                m_state.Get(option.group, option.index) == kOn ? kOff : kOn);
}

void MainWindow::showCell(OptionGroup group, int index, char value) {
    const QPixmap picture = (value == kOn ? m_lampOn : m_lampOff).pixmap();
    for (std::size_t option = 0; option < Options.size(); ++option) {
        if (Options[option].group == group && Options[option].index == index) {
            m_toggles[option].lamp->setPixmap(picture);
        }
    }
}

void MainWindow::ApplyCaption(std::size_t row, std::string_view utf8Text) {
    const QString text = fromUtf8(utf8Text);
    switch (CaptionTable[row].target.kind) {
        case CaptionKind::Caption: {
            auto* label = static_cast<QLabel*>(m_captionTargets[row]);
            label->setText(text);
            label->adjustSize();
            break;
        }
        case CaptionKind::ToolTip:
            m_captionTargets[row]->setToolTip(text);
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
    m_pathBox.setText(path);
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
    QPalette colors = m_pathBox.palette();
    colors.setColor(QPalette::Text, textColor);
    colors.setColor(QPalette::PlaceholderText, textColor);
    m_pathBox.setPalette(colors);
    // An empty path box shows the headline, so a failure before any file is open still shows.
    const Language language = currentLanguage();
    m_pathBox.setToolTip(m_failure ? describeFailure(language, *m_failure) : QString());
    m_pathBox.setPlaceholderText(m_failure ? failureHeadline(language, m_failure->action)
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
