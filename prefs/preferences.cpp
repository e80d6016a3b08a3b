#include "prefs/preferences.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "prefs/caption_table.h"
#include "prefs/preferences_file.h"

namespace kevo {

namespace {

// Files written by earlier versions can hold a NUL after the path on line 3, left there by their
// open dialog; the system ends the path at it, and so does every use here.
std::string CutAtNul(std::string path) {
    path.erase(std::min(path.find('\0'), path.size()));
    return path;
}

std::filesystem::path PreferencesFileIn(const std::filesystem::path& folder) {
    return folder / kPreferencesFileName;
}

// Whether the file is gone: removed now, or there was none (also where a folder on the way is
// missing or is a file).
bool Removed(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::remove(file, error);
    return !error || !std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

}  // namespace

Preferences::Preferences(std::filesystem::path program_folder, std::filesystem::path user_folder,
                         CaptionSink& captions)
    : program_folder_(std::move(program_folder)),
      user_folder_(std::move(user_folder)),
      captions_(captions) {}

std::filesystem::path Preferences::FileToRead() const {
    // The user folder holds a preferences file only while saves go there (a save into the
    // program folder removes it), so where it has one, that holds the last save, whatever the
    // program folder's file and the dates say.
    if (!user_folder_.empty()) {
        const std::filesystem::path user_file = PreferencesFileIn(user_folder_);
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(user_file, error))) {
            return user_file;
        }
    }
    return PreferencesFileIn(program_folder_);
}

void Preferences::LoadPreferences() {
    // All lines are read before line 3 is taken, so a file refused for its length or a read
    // error leaves the path as it was, just like a missing file; so does a line 3 too long to
    // be a path.
    const std::optional<PreferencesLines> lines = ReadPreferencesFile(FileToRead());
    if (lines && lines->count >= kPathLine && lines->path.size() <= kMaxPathLength) {
        current_path_ = CutAtNul(lines->path);
        current_path_recordable_ = true;
        start_folder_ = current_path_;
        recorded_path_ = current_path_;
    }
    // A file shorter than seven lines leaves line 7 empty, which names no language.
    const std::optional<Language> language = lines ? FindLanguage(lines->language) : std::nullopt;
    if (!language) {
        ApplyDefaultLanguage();
        return;
    }
    language_name_ = LanguageNameOf(*language);
    ApplyLanguage(*language);
}

bool Preferences::SavePreferences() {
    // A CR would end line 3 early and push the language off line 7; such a path, like one the
    // code page cannot write, cannot be recorded, so the one recorded before stays, and the
    // language is written all the same.
    const std::string& path =
        current_path_recordable_ && current_path_.find('\r') == std::string::npos ? current_path_
                                                                                  : recorded_path_;
    const std::string bytes = FormatPreferencesFile(path, language_name_);
    const ReplaceResult result = ReplaceFile(PreferencesFileIn(program_folder_), bytes);
    const std::optional<std::filesystem::path> fallback = FallbackFolder(result, user_folder_);
    bool saved = false;
    if (fallback) {
        std::error_code error;
        std::filesystem::create_directories(*fallback, error);
        saved =
            !error && ReplaceFile(PreferencesFileIn(*fallback), bytes) == ReplaceResult::Replaced;
    } else if (result == ReplaceResult::Replaced) {
        // An older save into the user folder would be read before this one at the next start.
        saved = user_folder_.empty() || Removed(PreferencesFileIn(user_folder_));
    }
    if (saved) {
        recorded_path_ = path;
    }
    return saved;
}

void Preferences::ApplyLanguage(Language language) {
    ApplyCaptionSet(language, captions_);
}

void Preferences::ApplyDefaultLanguage() {
    language_name_ = LanguageNameOf(Language::Russian);
    ApplyRussian();
}

void Preferences::ApplyRussian() {
    ApplyLanguage(Language::Russian);
}
void Preferences::ApplyUkrainian() {
    ApplyLanguage(Language::Ukrainian);
}
void Preferences::ApplyEnglish() {
    ApplyLanguage(Language::English);
}

const std::string& Preferences::CurrentPath() const {
    return current_path_;
}
void Preferences::SetCurrentPath(std::optional<std::string> path) {
    current_path_recordable_ = path.has_value();
    current_path_ = CutAtNul(std::move(path).value_or(std::string()));
}
const std::string& Preferences::StartFolder() const {
    return start_folder_;
}
const std::string& Preferences::LanguageName() const {
    return language_name_;
}
void Preferences::SetLanguageName(std::string name) {
    language_name_ = std::move(name);
}

std::optional<std::filesystem::path> FallbackFolder(ReplaceResult program_folder_result,
                                                    const std::filesystem::path& user_folder) {
    if (program_folder_result != ReplaceResult::CannotCreate || user_folder.empty()) {
        return std::nullopt;
    }
    return user_folder;
}

}  // namespace kevo
