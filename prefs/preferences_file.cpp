#include "prefs/preferences_file.h"

#include <array>
#include <fstream>

namespace kevo {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kReadChunk = 4096;

// Splits bytes into numbered lines, keeping only the two lines that matter so that a long file
// costs no memory.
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
            if (std::string* kept = KeptLine(lines_.count + 1)) {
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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    LineSplitter splitter;
    std::array<char, kReadChunk> chunk{};
    while (in.read(chunk.data(), chunk.size()), in.gcount() > 0) {
        if (!splitter.Feed({chunk.data(), static_cast<std::size_t>(in.gcount())})) {
            return std::nullopt;
        }
    }
    // A read that fails (a folder in the file's place, an I/O error) sets badbit; the end of the
    // file sets only eofbit and failbit.
    if (in.bad()) {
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
