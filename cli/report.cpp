#include "cli/report.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/file_names.h"
#include "engine/option_list.h"

namespace kevo::cli {

namespace {

constexpr int kJsonIndent = 2;

constexpr std::size_t kNameColumn = [] {
    std::size_t widest = 0;
    for (const Option& option : Options) {
        widest = std::max(widest, option.name.size());
    }
    return widest + 2;
}();

std::string_view Word(char cell) {
    return cell == kOn ? kOnWord : kOffWord;
}

char Cell(const FileOutcome& outcome, std::size_t option) {
    return outcome.cells.Get(Options[option].group, Options[option].index);
}

// What a change did to an option: "on -> off", or, for an on/off key whose digit was one of 2 to 9
// (read as off) and is now written as 0, "off -> off (its digit becomes 0)".
std::string ChangeOf(const FileOutcome& outcome, std::size_t option) {
    const char before = outcome.loaded.Get(Options[option].group, Options[option].index);
    const char after = Cell(outcome, option);
    std::string text = std::string(Word(before)) + " -> " + std::string(Word(after));
    if (before == after) {
        text += std::string(" (its digit becomes ") + after + ")";
    }
    return text;
}

// How the file holds the option: "on", "off" or "absent".
std::string_view Holding(const FileOutcome& outcome, std::size_t option) {
    return outcome.presence[option] == Presence::Absent ? "absent" : Word(Cell(outcome, option));
}

std::string Padded(std::string_view name) {
    std::string line = "  ";
    line += name;
    line.resize(2 + kNameColumn, ' ');
    return line;
}

// What became of a file that was done: a file that was not saved failed, and is no part of the
// text.
std::string_view Headline(const Request& request, const FileOutcome& outcome) {
    if (outcome.changed.empty()) {
        return "nothing to change";
    }
    return request.dry_run ? "would be saved (dry run)" : "saved";
}

// The name as the text report writes it, control characters escaped (see the class).
std::string Printable(std::string_view name) {
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7f;
    // U+0080 to U+009F in UTF-8: this lead byte, then 0x80 to 0x9F.
    constexpr unsigned char kC1Lead = 0xc2;
    constexpr unsigned char kC1First = 0x80;
    constexpr unsigned char kC1Last = 0x9f;
    std::string text;
    text.reserve(name.size());
    const auto escape = [&text](const char& byte) {
        text += "\\x";
        text += Hex(std::string_view(&byte, 1));
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (byte < kFirstPrintable || byte == kDelete) {
            escape(name[i]);
        } else if (byte == kC1Lead && next >= kC1First && next <= kC1Last) {
            escape(name[i]);
            escape(name[i + 1]);
            ++i;
        } else {
            text += name[i];
        }
    }
    return text;
}

}  // namespace

Report::Report(const Request& request, std::ostream& out, std::ostream& err)
    : request_(request), out_(out), err_(err) {}

void Report::Add(const FileOutcome& outcome) {
    if (!outcome.ok()) {
        // What came before stays before the error, where both streams reach one terminal.
        out_.flush();
        NoteOutputFailure();
        err_ << kProgramName << ": " << Printable(outcome.file) << ": " << outcome.error << '\n';
    } else {
        Warn(outcome);
    }
    if (request_.json) {
        document_.push_back(JsonOf(outcome));
    } else if (outcome.ok()) {
        WriteText(outcome);
        NoteOutputFailure();
    }
}

std::error_code Report::Finish() {
    if (request_.json) {
        out_ << document_.dump(kJsonIndent, ' ', false, nlohmann::json::error_handler_t::replace)
             << '\n';
    }
    out_.flush();
    NoteOutputFailure();
    return output_failure_;
}

// A stream that failed writes nothing more, so the system's reason is the one of its first
// failure, taken at once before a later call can change it.
void Report::NoteOutputFailure() {
    if (!out_ && !output_failure_) {
        output_failure_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
}

void Report::Warn(const FileOutcome& outcome) {
    for (std::size_t i = 0; i < Options.size(); ++i) {
        if (outcome.presence[i] == Presence::Unreadable) {
            out_.flush();
            NoteOutputFailure();
            err_ << kProgramName << ": " << Printable(outcome.file) << ": " << Options[i].name
                 << ": the file holds its key but no value after it; shown as "
                 << Holding(outcome, i) << '\n';
        }
    }
}

void Report::WriteText(const FileOutcome& outcome) {
    if (!first_) {
        out_ << '\n';
    }
    first_ = false;
    if (request_.verb == Verb::Show) {
        out_ << Printable(outcome.file) << '\n';
        for (std::size_t i = 0; i < Options.size(); ++i) {
            out_ << Padded(Options[i].name) << Holding(outcome, i) << '\n';
        }
        return;
    }
    out_ << Printable(outcome.file) << ": " << Headline(request_, outcome) << '\n';
    for (const std::size_t i : outcome.changed) {
        out_ << Padded(Options[i].name) << ChangeOf(outcome, i) << '\n';
    }
    for (const std::size_t i : outcome.already) {
        out_ << Padded(Options[i].name) << "already " << Word(Cell(outcome, i)) << '\n';
    }
    for (const std::size_t i : outcome.absent) {
        out_ << Padded(Options[i].name) << "absent from this file\n";
    }
}

nlohmann::ordered_json Report::JsonOf(const FileOutcome& outcome) const {
    nlohmann::ordered_json object;
    object["file"] = outcome.file;
    if (!IsUtf8(outcome.file)) {
        object["file_hex"] = Hex(outcome.file);
    }
    if (!outcome.ok()) {
        object["error"] = outcome.error;
        return object;
    }
    if (request_.verb == Verb::Set) {
        auto& changed = object["changed"] = nlohmann::ordered_json::object();
        for (const std::size_t i : outcome.changed) {
            changed[std::string(Options[i].name)] = Word(Cell(outcome, i));
        }
        auto& already = object["already"] = nlohmann::ordered_json::object();
        for (const std::size_t i : outcome.already) {
            already[std::string(Options[i].name)] = Word(Cell(outcome, i));
        }
        auto& absent = object["absent"] = nlohmann::ordered_json::array();
        for (const std::size_t i : outcome.absent) {
            absent.push_back(Options[i].name);
        }
        object["saved"] = outcome.saved;
    }
    auto& options = object["options"] = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < Options.size(); ++i) {
        options[std::string(Options[i].name)] = Holding(outcome, i);
    }
    return object;
}

}  // namespace kevo::cli
