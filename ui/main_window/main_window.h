#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/option_table.h"
#include "prefs/caption_table.h"
#include "prefs/captions.h"
#include "prefs/preferences.h"
#include "ui/main_window/failure_texts.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/widgets/window_drag.h"

class QLineEdit;

namespace kevo {

class ClickableLabel;
class PictureBox;
class PlatformServices;

// The main window, Form1: a borderless, round-cornered window with the path box and its open
// button, the seventeen option lamps and the save, About and exit buttons. Every control carries
// its designed name as its object name.
class MainWindow : public QWidget, public CaptionSink {
    Q_OBJECT

public:
    // Reads the preferences (the last path and the language) from programFolder, or from
    // userFolder where the program's folder cannot be written.
    MainWindow(PlatformServices& services, std::filesystem::path programFolder,
               std::filesystem::path userFolder, QWidget* parent = nullptr);

    void ApplyCaption(std::size_t row, std::string_view utf8Text) override;

    const OptionState& optionState() const { return m_state; }
    // 0 until a file has been opened in this run, then 1; saving needs 1.
    int fileLoaded() const { return m_fileLoaded; }
    const Preferences& preferences() const { return m_preferences; }
    const QString& dialogTitle() const { return m_dialogTitle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    QWidget* createControl(const ControlRow& row);
    QLineEdit* createPathBox();
    void createToggleRows();
    void renderPictures();
    void connectPressFeedback();
    void connectActions();

    template <typename Control = ClickableLabel>
    Control* control(const char* name) const;

    void pressButton(ClickableLabel* button, const PressFeedbackRow& row, QPointF position);
    bool pressIsOnFace(const char* button) const;

    void toggle(OptionGroup group, int index);
    void showCell(OptionGroup group, int index, char value);

    void chooseLanguage(Language language);
    Language currentLanguage() const;

    void openFile();
    void saveFile();
    void showAbout();
    void PlaceAboutWindow(QWidget& about) const;

    void showFailure(const Failure& failure);
    void clearFailure();
    void refreshFailureDisplay();

    PlatformServices& m_services;
    OptionState m_state;
    Preferences m_preferences;
    QString m_dialogTitle;
    int m_fileLoaded = 0;
    // The file the last open loaded, as the system names it, which the save pass writes. The
    // preferences' CurrentPath holds the same path as bytes; on Windows those are in the ANSI
    // code page, which may lack some of its characters.
    std::filesystem::path m_openedFile;

    std::array<ClickableLabel*, kToggleRows.size()> m_lamps{};
    QLineEdit* m_pathBox = nullptr;
    QPixmap m_background;
    bool m_screenWatched = false;

    // Where the last press on a big button landed, in that button's twips.
    QPoint m_press;

    WindowDrag m_drag;

    std::optional<Failure> m_failure;
};

}  // namespace kevo
