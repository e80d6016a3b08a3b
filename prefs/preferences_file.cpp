#include "prefs/preferences_file.h"

#include "prefs/regular_file_reader.h"

namespace kevo {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kLineEnd = "\r\n";
// A kept line holds one byte more than the longest path at most, which tells it is too long.
constexpr std::size_t kKeptLineLimit = kMaxPathLength + 1;

// Splits bytes into numbered lines, keeping only the two lines that matter, and of them no more
// than a path can hold, so that no file costs much memory.
class LineSplitter {
public:
    // False once the file has more lines than a signed 16-bit counter holds.
    bool Feed(std::string_view bytes) {
        for (char c : bytes) {
            if (after_cr_) {
                after_cr_ = false;
                if (c == kLf) {
                    continue;
                }
            }
            if (c == kCr) {
                after_cr_ = true;
                if (!EndLine()) {
                    return false;
                }
                continue;
            }
            line_open_ = true;
            std::string* kept = KeptLine(lines_.count + 1);
            if (kept != nullptr && kept->size() < kKeptLineLimit) {
                kept->push_back(c);
            }
        }
        return true;
    }

    // The text after the last line end is a line of its own, as long as it holds a byte.
    std::optional<PreferencesLines> Finish() {
        if (line_open_ && !EndLine()) {
            return std::nullopt;
        }
        return std::move(lines_);
    }

private:
    bool EndLine() {
        line_open_ = false;
        ++lines_.count;
        return lines_.count <= kMaxLineCount;
    }

    std::string* KeptLine(int number) {
        if (number == kPathLine) {
            return &lines_.path;
        }
        if (number == kLanguageLine) {
            return &lines_.language;
        }
        return nullptr;
    }

    PreferencesLines lines_;
    bool after_cr_ = false;
    bool line_open_ = false;
};

}  // namespace

std::optional<PreferencesLines> ReadPreferencesFile(const std::filesystem::path& file) {
    LineSplitter splitter;
    if (!ReadRegularFile(file, [&](std::string_view piece) { return splitter.Feed(piece); })) {
        return std::nullopt;
    }
    return splitter.Finish();
}

std::string FormatPreferencesFile(std::string_view path, std::string_view language) {
    constexpr std::string_view kPathLabel = "[Save Path]";
    constexpr std::string_view kLanguageLabel = "[Save Language]";
    constexpr std::string_view kEmpty;
    std::string text;
    for (std::string_view line :
         {kPathLabel, kEmpty, path, kEmpty, kLanguageLabel, kEmpty, language}) {
        text += line;
        text += kLineEnd;
    }
    return text;
}

}  // namespace kevo
