#include "ui/main_window/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <utility>

#include "engine/option_scanner.h"
#include "ui/about_window/about_window.h"
#include "ui/assets/assets.h"
#include "ui/main_window/button_picture.h"
#include "ui/main_window/window_shape.h"
#include "ui/platform/open_dialog.h"
#include "ui/platform/platform_services.h"
#include "ui/platform/system_path.h"
#include "ui/twips.h"
#include "ui/widgets/accessible_tree.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/designed_font.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/screen_place.h"

namespace kevo {

namespace {

// On the path box's grey #C0C0C0 both have a contrast above 5 : 1, where the 4.5 : 1 that small
// text needs is met with room to spare.
constexpr QRgb kFailureTextColor = qRgb(0x8B, 0x00, 0x00);
constexpr QRgb kSuccessTextColor = qRgb(0x00, 0x50, 0x00);
// Long enough to be read, short enough not to stand in for the path.
constexpr int kConfirmationMilliseconds = 4000;
// What a line edit keeps free beside its text on either side.
constexpr int kTextBoxSidePixels = 2;
// The caption of an option the open file does not hold: white, faded halfway into the window's
// grey.
constexpr QRgb kAbsentCaptionColor = qRgb(0xA6, 0xA4, 0xA3);

// Qt's own texts for each language, compiled into the program; English is Qt's own language.
struct QtCatalogue {
    Language language;
    const char* resource;  // nullptr: none needed
};

constexpr auto kQtCatalogues = std::to_array<QtCatalogue>({
    {Language::Russian, ":/qt_translations/qtbase_ru.qm"},
    {Language::Ukrainian, ":/qt_translations/qtbase_uk.qm"},
    {Language::English, nullptr},
});

static_assert(
    [] {
        for (std::size_t row = 0; row < kQtCatalogues.size(); ++row) {
            if (kQtCatalogues[row].language != static_cast<Language>(row)) {
                return false;
            }
        }
        return kQtCatalogues.size() == kLanguageCount;
    }(),
    "kQtCatalogues has one row for each language, in the order of Language");

const QStringList kOpenFilters{QStringLiteral("Track Files (*.trk)"),
                               QStringLiteral("Mission Files (*.mis)")};

// Runs a pass over the file with the wait pointer showing; running holds true meanwhile.
PassResult withWaitCursor(bool& running, const std::function<PassResult()>& pass) {
    const QScopedValueRollback<bool> during(running, true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the pointer change and pending repaints show before the pass keeps the loop busy.
    // Input stays queued, so no second click can start while the pass runs. A drop is no input to
    // the window system but a message between programs, which gets through: it waits for the pass
    // too (openFiles).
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

// A drag is for this window when it carries a file of this machine.
bool carriesLocalFile(const QList<QUrl>& urls) {
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The file stays where it lies: a drop taken as a move would have its source delete it.
bool takeAsCopy(QDropEvent& event) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event.possibleActions().testFlag(action)) {
            event.setDropAction(action);
            event.accept();
            return true;
        }
    }
    event.ignore();
    return false;
}

}  // namespace

MainWindow::MainWindow(PlatformServices& services, std::filesystem::path programFolder,
                       std::filesystem::path userFolder, QWidget* parent)
    // No frame of the system's, but its window menu and minimising: the task bar's button, the
    // keys that minimise every window and Alt+Space act on it as on any other.
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint),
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
      m_lampAbsent(m_controls.get<ClickableLabel>(kLampAbsentTemplate)),
      m_preferences(std::move(programFolder), std::move(userFolder), *this),
      m_drag(*this),
      m_focusMark(*this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KEVO"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // A file dropped anywhere on the window opens; its controls take no drops of their own.
    setAcceptDrops(true);
    setFont(designedFont());
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, Qt::white);
    setPalette(labels);

    findTogglesAndCaptions();
    showPictures(m_firstPictures.get());
    connectHandlers();
    connectKeyboard();
    m_state.SetObserver(
        [this](OptionGroup group, int index, char /*value*/) { showCell(group, index); });
    m_confirmation.setSingleShot(true);
    m_confirmation.setInterval(kConfirmationMilliseconds);
    connect(&m_confirmation, &QTimer::timeout, this, &MainWindow::refreshPathBox);

    // Start-up as designed: size, no file yet, the preferences (which apply a caption set), no
    // drag in progress. The shape is cut as the window is first shown, in the screen's pixels.
    // The second-copy check belongs to the program's start.
    setFixedSize(twipsSizeToPixels(kWindowWidthTwips, kWindowHeightTwips));
    m_fileLoaded = 0;
    m_preferences.LoadPreferences();
    applyWindowTexts(currentLanguage());
    m_drag.release();
    setWindowIcon(appIcon(m_iconSizes.get()));

    centreOnScreen(*this);
}

void MainWindow::findTogglesAndCaptions() {
    for (const ToggleRow& row : kToggleRows) {
        Toggle& toggle = m_toggles[optionOf(row)];
        toggle = {&m_controls.get<ClickableLabel>(row.lamp),
                  &m_controls.get<ClickableLabel>(row.caption)};
        // The lamp is the option's check box, named by its caption, which assistive technology
        // then does not see again.
        toggle.lamp->setRole(ClickableLabel::Role::CheckBox);
        toggle.caption->setBuddy(toggle.lamp);
        hideFromAssistiveTechnology(*toggle.caption);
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
    showOptions();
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

void MainWindow::connectKeyboard() {
    const auto onKeys = [this](QKeyCombination keys, auto action) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, action);
    };
    // Saving from the keyboard skips the big button's hit test, which only tells a press on its
    // face from one beside it.
    onKeys(Qt::CTRL | Qt::Key_O, [this] { openFile(); });
    onKeys(Qt::CTRL | Qt::Key_S, [this] { saveFile(); });
    onKeys(QKeyCombination(Qt::Key_F1), [this] { showAbout(); });
    // What the desktop does too, where it has a window manager.
    onKeys(Qt::ALT | Qt::Key_F4, [this] { close(); });

    // The path box shows the path and takes no typing; the mouse may still select it to copy,
    // and Tab reaches it to read it. Its heading names it; its whole text and what it stands for
    // are its tool tip, for a path longer than the box.
    m_pathBox.setReadOnly(true);
    m_pathBox.setFocusPolicy(Qt::StrongFocus);
    m_controls.get<QLabel>(kPathHeading).setBuddy(&m_pathBox);
    // A file dropped on it opens, as anywhere on the window.
    m_pathBox.setAcceptDrops(false);

    // The window itself holds the focus until Tab gives it to the first control, so that no key
    // acts on a control before the focus mark shows where the keyboard is.
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);

    // The lamps and the buttons take the focus from Tab alone, a lamp only while its option can be
    // changed; a click never gives them the focus.
    QWidget* previous = nullptr;
    const auto chain = [this, &previous](QWidget& next, const QWidget* companion = nullptr) {
        m_focusMark.watch(next, companion);
        if (previous != nullptr) {
            setTabOrder(previous, &next);
        }
        previous = &next;
    };
    for (const char* control : kTabOrderBeforeOptions) {
        chain(m_controls.get<QWidget>(control));
    }
    for (const ToggleRow& row : kToggleRows) {
        const Toggle& toggle = m_toggles[optionOf(row)];
        chain(*toggle.lamp, toggle.caption);
    }
    for (const char* button : kTabOrderAfterOptions) {
        chain(m_controls.get<QWidget>(button));
    }
}

void MainWindow::toggle(const Option& option) {
    m_state.Set(option.group, option.index,
                m_state.Get(option.group, option.index) == kOn ? kOff : kOn);
}

void MainWindow::showOptions() {
    for (std::size_t option = 0; option < Options.size(); ++option) {
        showOption(option);
    }
}

void MainWindow::showCell(OptionGroup group, int index) {
    for (std::size_t option = 0; option < Options.size(); ++option) {
        if (Options[option].group == group && Options[option].index == index) {
            showOption(option);
        }
    }
}

Presence MainWindow::presenceOf(std::size_t option) const {
    // Before any file is loaded every option can be set.
    return m_presence ? (*m_presence)[option] : Presence::Held;
}

void MainWindow::showOption(std::size_t option) {
    const Toggle& toggle = m_toggles[option];
    const bool held = presenceOf(option) == Presence::Held;
    const bool on = m_state.Get(Options[option].group, Options[option].index) == kOn;
    toggle.lamp->setPixmap((held ? (on ? m_lampOn : m_lampOff) : m_lampAbsent).pixmap());
    toggle.lamp->setChecked(held && on);
    const QString note = presenceNote(currentLanguage(), presenceOf(option));
    for (ClickableLabel* control : {toggle.lamp, toggle.caption}) {
        control->setAvailable(held);
        control->setToolTip(note);
    }
    QPalette colors = toggle.caption->palette();
    colors.setColor(QPalette::WindowText, held ? QColor(Qt::white) : QColor(kAbsentCaptionColor));
    toggle.caption->setPalette(colors);
    // Tab passes over an option that cannot be changed.
    toggle.lamp->setFocusPolicy(held ? Qt::TabFocus : Qt::NoFocus);
    if (!held && toggle.lamp->hasFocus()) {
        focusNextChild();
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
    applyWindowTexts(language);
}

void MainWindow::applyWindowTexts(Language language) {
    for (const ButtonTipRow& row : kButtonTips) {
        m_controls.get<QWidget>(row.control).setToolTip(fromUtf8(row.texts[language]));
    }
    for (const LanguageButtonRow& row : kLanguageButtonRows) {
        m_controls.get<QWidget>(row.name).setToolTip(QString::fromUtf8(row.toolTip));
    }
    showOptions();
    refreshPathBox();

    QCoreApplication::removeTranslator(&m_qtTexts);
    if (const char* catalogue = kQtCatalogues[static_cast<std::size_t>(language)].resource) {
        if (m_qtTexts.load(QString::fromLatin1(catalogue))) {
            QCoreApplication::installTranslator(&m_qtTexts);
        }
    }
}

Language MainWindow::currentLanguage() const {
    return FindLanguage(m_preferences.LanguageName()).value_or(Language::Russian);
}

void MainWindow::openFile() {
    const QString last = fromRawPath(m_preferences.StartFolder());
    const QString chosen =
        m_services.getOpenFileName(this, m_dialogTitle, openDialogStart(last), kOpenFilters,
                                   openDialogFilter(last, kOpenFilters));
    if (!chosen.isEmpty()) {
        openPath(chosen);
    }
}

void MainWindow::openFiles(const QStringList& files) {
    if (m_passRunning) {
        // Come while a pass lets the screen catch up: opened once the pass is done, so that the
        // pass ends on the file and the options it began with.
        QMetaObject::invokeMethod(
            this, [this, files] { openFiles(files); }, Qt::QueuedConnection);
        return;
    }
    if (files.size() == 1) {
        openPath(files.front());
    } else {
        QStringList shown;
        std::transform(files.begin(), files.end(), std::back_inserter(shown),
                       &QDir::toNativeSeparators);
        showFailure({Failure::Action::SeveralFiles, PassStatus::Ok, {}, shown});
    }
}

void MainWindow::openPath(const QString& chosen) {
    // Shown and stored the way the system writes paths: with backslashes on Windows.
    const QString path = QDir::toNativeSeparators(chosen);
    const std::filesystem::path file = systemPath(path);
    const PassResult result =
        withWaitCursor(m_passRunning, [&] { return ReadOptions(file, m_state, &m_loaded); });
    if (!result.ok()) {
        // A failed load changes nothing: the path, the options and FileLoaded stay as they were.
        showFailure({Failure::Action::Open, result.status, result.error, {path}});
        return;
    }
    m_openPath = path;
    m_preferences.SetCurrentPath(recordedPath(path));
    m_openedFile = file;
    m_fileLoaded = 1;
    // What the save can write: the options whose keys this file holds.
    m_presence = PresenceOf(result);
    showOptions();
    clearFailure();
}

void MainWindow::saveFile() {
    if (m_fileLoaded != 1) {
        return;
    }
    const PassResult result = withWaitCursor(
        m_passRunning, [&] { return WriteOptions(m_openedFile, m_state, m_loaded); });
    if (!result.ok()) {
        // The last path is recorded only for a file that really took the options.
        showFailure({Failure::Action::Save, result.status, result.error, {m_openPath}});
        return;
    }
    // The file took the options either way: the preferences' failure is told apart, once the
    // confirmation is over.
    if (m_preferences.SavePreferences()) {
        m_failure.reset();
    } else {
        m_failure = Failure{Failure::Action::Preferences, PassStatus::Ok, {}, {m_openPath}};
    }
    confirmSave();
}

void MainWindow::showAbout() {
    // A new card for each showing; it deletes itself when closed.
    auto* about = new AboutWindow(m_services, this);
    PlaceAboutWindow(*about);
    about->show();
}

void MainWindow::PlaceAboutWindow(QWidget& about) const {
    const QPoint designed = pos() + twipsToPixels(kAboutOffsetLeftTwips, kAboutOffsetTopTwips);
    if (QScreen* screen = this->screen()) {
        placeOnScreen(about, designed, *screen);
    } else {
        about.move(designed);
    }
}

void MainWindow::showFailure(const Failure& failure) {
    m_confirmation.stop();
    m_failure = failure;
    refreshPathBox();
}

void MainWindow::clearFailure() {
    m_confirmation.stop();
    m_failure.reset();
    refreshPathBox();
}

void MainWindow::confirmSave() {
    m_confirmation.start();
    refreshPathBox();
}

void MainWindow::refreshPathBox() {
    const Language language = currentLanguage();
    QString shown = m_openPath;
    QColor color(Qt::black);
    if (m_confirmation.isActive()) {
        shown = savedConfirmation(language);
        color = QColor(kSuccessTextColor);
    } else if (m_failure) {
        // Cut to the box, so that a long name cannot push what failed out of sight; the tool tip
        // holds it all.
        shown = m_pathBox.fontMetrics().elidedText(
            failureSummary(language, *m_failure), Qt::ElideRight,
            m_pathBox.contentsRect().width() - 2 * kTextBoxSidePixels);
        color = QColor(kFailureTextColor);
    }
    QStringList details;
    if (m_failure) {
        details.append(describeFailure(language, *m_failure));
        const bool elsewhere = m_failure->action == Failure::Action::Open ||
                               m_failure->action == Failure::Action::SeveralFiles;
        if (elsewhere && !m_openPath.isEmpty()) {
            details.append(stillOpenNote(language, m_openPath));
        }
    } else if (m_confirmation.isActive()) {
        details = QStringList{shown, m_openPath};
    } else if (!m_openPath.isEmpty()) {
        details.append(m_openPath);
    }
    QPalette colors = m_pathBox.palette();
    colors.setColor(QPalette::Text, color);
    m_pathBox.setPalette(colors);
    if (m_pathBox.text() != shown) {
        m_pathBox.setText(shown);
        // The start of a path says most; a long one runs past the box's right end.
        m_pathBox.setCursorPosition(0);
    }
    const QString tip = details.join(u'\n');
    m_pathBox.setToolTip(tip);
    // Told to a screen reader as a change of the description, the one Qt passes on to it.
    if (m_pathBox.accessibleDescription() != tip) {
        m_pathBox.setAccessibleDescription(tip);
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesLocalFile(event->mimeData()->urls())) {
        takeAsCopy(*event);
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!carriesLocalFile(urls) || !takeAsCopy(*event)) {
        return;
    }
    // Whatever else comes with the file counts as one more, so that such a drop opens nothing.
    QStringList files;
    std::transform(urls.begin(), urls.end(), std::back_inserter(files),
                   [](const QUrl& url) { return url.toLocalFile(); });
    openFiles(files);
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
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { applyWindowShape(*this); });
        if (!qFuzzyCompare(devicePixelRatioF(), m_background.devicePixelRatioF())) {
            renderPictures();
        }
    }
    // The system's window behind this one exists from the first showing on; it is cut before it
    // is mapped.
    applyWindowShape(*this);
}

}  // namespace kevo
