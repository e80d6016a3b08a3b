#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <array>
#include <cstddef>
#include <filesystem>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/load_record.h"
#include "engine/option_list.h"
#include "engine/option_table.h"
#include "prefs/caption_table.h"
#include "prefs/captions.h"
#include "prefs/language.h"
#include "prefs/preferences.h"
#include "ui/main_window/failure_texts.h"
#include "ui/main_window/main_window_layout.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/focus_mark.h"
#include "ui/widgets/window_drag.h"

class QLineEdit;

namespace kevo {

class ClickableLabel;
class PictureBox;
class PlatformServices;

// The main window, Form1: a borderless, round-cornered window with the path box and its open
// button, the seventeen option lamps and the save, About and exit buttons. Its controls are the
// rows of main_window_layout.h; every control carries its designed name as its object name.
class MainWindow : public QWidget, public CaptionSink {
    Q_OBJECT
    Q_CLASSINFO("AccessibleWindow", "frame")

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
    // What the last successful load found of each option; none before any file is loaded.
    const std::optional<OptionPresence>& presence() const { return m_presence; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void findTogglesAndCaptions();
    void connectHandlers();
    void connectKeyboard();
    // What the window shows drawn from the pictures, for one device pixel ratio. Drawing touches
    // no widget, so it runs on other threads while the window is built.
    struct Pictures {
        QImage background;
        Controls::Pictures controls;
    };
    static Pictures drawPictures(qreal devicePixelRatio);
    void showPictures(const Pictures& pictures);
    void renderPictures();

    bool pressIsOnFace(const PictureBox& button) const;

    void toggle(const Option& option);
    void showCell(OptionGroup group, int index);
    void showOptions();
    // Shows the option's lamp and caption as its cell and the open file's presence have them.
    void showOption(std::size_t option);
    Presence presenceOf(std::size_t option) const;

    void chooseLanguage(Language language);
    Language currentLanguage() const;
    // The window's texts beyond the caption sets, and Qt's own, in the language.
    void applyWindowTexts(Language language);

    void openFile();
    // Opens the file of a drop as if it had been chosen in the dialog; a drop of several opens
    // none and says so in the path box.
    void openFiles(const QStringList& files);
    void openPath(const QString& chosen);
    void saveFile();
    void showAbout();
    void PlaceAboutWindow(QWidget& about) const;

    void showFailure(const Failure& failure);
    void clearFailure();
    // Shows the saved confirmation for a while; a screen reader is told at once.
    void confirmSave();
    // What the path box shows, in its tool tip, and to assistive technology: the confirmation of
    // a save while it lasts, else a failure while it stands, else the open file's path.
    void refreshPathBox();

    PlatformServices& m_services;
    // Begun first, before the controls are made, and taken once they are.
    std::future<Pictures> m_firstPictures;
    std::future<std::vector<QImage>> m_iconSizes;
    OptionState m_state;
    Controls m_controls;

    // The controls the handlers use, found once as the window is built.
    ClickableLabel& m_minimizeButton;
    ClickableLabel& m_closeButton;
    QLineEdit& m_pathBox;
    PictureBox& m_openButton;
    PictureBox& m_saveButton;
    PictureBox& m_aboutButton;
    PictureBox& m_exitButton;
    ClickableLabel& m_lampOn;
    ClickableLabel& m_lampOff;
    ClickableLabel& m_lampAbsent;
    struct Toggle {
        ClickableLabel* lamp = nullptr;
        ClickableLabel* caption = nullptr;
    };
    std::array<Toggle, Options.size()> m_toggles{};  // indexed like Options
    // Indexed like CaptionTable: the label or button a row writes; none for the dialog title.
    std::array<QWidget*, CaptionTable.size()> m_captionTargets{};

    Preferences m_preferences;
    QString m_dialogTitle;
    int m_fileLoaded = 0;
    // True while a load or save pass runs, which lets pending window messages through once.
    bool m_passRunning = false;
    // The file the last open loaded, as the system names it, which the save pass writes. The
    // preferences' CurrentPath holds the same path as bytes; on Windows those are in the ANSI
    // code page, which may lack some of its characters.
    std::filesystem::path m_openedFile;
    // What the last open read there, beside the cells: the save writes only where the file still
    // holds it.
    LoadRecord m_loaded;

    QPixmap m_background;
    bool m_screenWatched = false;

    // Where the last press on a big button landed, in that button's twips.
    QPoint m_press;

    WindowDrag m_drag;

    // The open file's path as the window shows it; empty before the first open.
    QString m_openPath;
    std::optional<Failure> m_failure;
    // Runs while the path box confirms a save.
    QTimer m_confirmation;
    std::optional<OptionPresence> m_presence;

    // Lies in front of every control, so it is made after them.
    FocusMark m_focusMark;
    // Qt's own texts (the open dialog's) in the chosen language.
    QTranslator m_qtTexts;
};

}  // namespace kevo
