#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "prefs/captions.h"
#include "prefs/file_replace.h"
#include "prefs/language.h"

namespace kevo {

inline constexpr std::string_view kPreferencesFileName = "KEVO_Settings.ini";

// Owns the last path and the interface language, reads and writes them in the preferences file,
// and applies the caption sets to the main window.
class Preferences {
public:
    // program_folder holds the program (and, where it can be written, the preferences file);
    // user_folder is where the preferences go when it cannot be written (empty: nowhere else).
    Preferences(std::filesystem::path program_folder, std::filesystem::path user_folder,
                CaptionSink& captions);

    // Reads the file the last save wrote: the user folder's when there is one, else the program
    // folder's. Always ends with one caption set applied; on any failure that is Russian, and the
    // path changes only when the file was read whole and has a line 3 no longer than a path.
    void LoadPreferences();
    // Returns whether the file was written where the next LoadPreferences reads it. An old file
    // is replaced whole or left as it was. A current path holding a CR, or none (see
    // SetCurrentPath), is not recorded: line 3 keeps the path recorded before.
    bool SavePreferences();

    // Writes the language's caption set into the window; the language's name is the caller's to
    // set. ApplyRussian, ApplyUkrainian and ApplyEnglish apply their own.
    void ApplyLanguage(Language language);
    void ApplyDefaultLanguage();
    void ApplyRussian();
    void ApplyUkrainian();
    void ApplyEnglish();

    // Paths are raw bytes: what a path is on the platform (bytes on Linux, the ANSI code page on
    // Windows). A path ends at its first NUL, as it does for the system, so none is ever stored.
    // No path is set where the file in use has none that line 3 can hold (a name outside the
    // code page); CurrentPath is then empty.
    const std::string& CurrentPath() const;
    void SetCurrentPath(std::optional<std::string> path);
    const std::string& StartFolder() const;
    // Set by LoadPreferences, ApplyDefaultLanguage and SetLanguageName; the other Apply
    // functions only write captions, the caller names the language.
    const std::string& LanguageName() const;
    void SetLanguageName(std::string name);

private:
    std::filesystem::path FileToRead() const;

    std::filesystem::path program_folder_;
    std::filesystem::path user_folder_;
    CaptionSink& captions_;
    std::string current_path_;
    bool current_path_recordable_ = true;
    std::string start_folder_;
    std::string language_name_;
    std::string recorded_path_;  // line 3 of the file as last read or written
};

// Where a save goes after the program folder's answer: only a folder that takes no new file sends
// it on, to the user folder when one is known. A folder that took the new file but failed to
// write it is still where the preferences belong, so that failure is reported, not sent on.
std::optional<std::filesystem::path> FallbackFolder(ReplaceResult program_folder_result,
                                                    const std::filesystem::path& user_folder);

// The user's configuration folder for KEVO: $XDG_CONFIG_HOME/kevo, else ~/.config/kevo on Linux;
// %APPDATA%\KEVO on Windows. Empty when the environment names no such folder.
std::filesystem::path UserConfigFolder();

}  // namespace kevo
