#pragma once

#include <filesystem>
#include <string>

#include "prefs/captions.h"

namespace kevo {

inline constexpr std::string_view kPreferencesFileName = "KEVO_Settings.ini";

// Owns the last path and the interface language, reads and writes them in the preferences file,
// and applies the caption sets to the main window.
class Preferences {
public:
    // program_folder holds the program (and, where it can be written, the preferences file);
    // user_folder is where the preferences go when it cannot be written.
    Preferences(std::filesystem::path program_folder, std::filesystem::path user_folder,
                CaptionSink& captions);

    // Always ends with one caption set applied.
    void LoadPreferences();
    // Returns whether the file was written.
    bool SavePreferences();

    void ApplyDefaultLanguage();
    void ApplyRussian();
    void ApplyUkrainian();
    void ApplyEnglish();

    // Paths are raw bytes: what a path is on the platform (bytes on Linux, the ANSI code page on
    // Windows).
    const std::string& CurrentPath() const;
    void SetCurrentPath(std::string path);
    const std::string& StartFolder() const;
    const std::string& LanguageName() const;
    void SetLanguageName(std::string name);
};

// The user's configuration folder for KEVO: $XDG_CONFIG_HOME/kevo, else ~/.config/kevo on Linux;
// %APPDATA%\KEVO on Windows.
std::filesystem::path UserConfigFolder();

}  // namespace kevo
