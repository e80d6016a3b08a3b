/*
 * Turns the argument list into a Request, or into an exit status when there is nothing to run. The
 * list is first cut at the end-of-options mark; CLI11 parses what stands before it, and what
 * stands after is kept aside as files. For the set verb the positionals CLI11 gathered are then
 * sorted into changes and files, and the files kept aside join at the end. Checks made here throw
 * the same exception family as CLI11's own, so one handler prints them all and picks the status.
 * No mission or track file is opened on the way.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>

#include "engine/option_list.h"
#include "engine/option_table.h"

namespace kevo::cli {

namespace {

// Everything after it is a file, whatever it looks like.
constexpr std::string_view kEndOfOptions = "--";
constexpr char kAssign = '=';
constexpr std::size_t kHelpWidth = 78;

// CLI11 would write "[ARGUMENT...]" for the set verb; its arguments have a shape of their own.
class UsageFormatter : public CLI::Formatter {
public:
    // The text is the whole usage line after the label, so it must be kept in step by hand with
    // the options declared for its verb.
    explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) {}

    std::string make_usage(const CLI::App*, std::string) const override {
        return get_label("Usage") + ": " + usage_ + "\n";
    }

private:
    std::string usage_;
};

// The option names for a help text, wrapped and indented.
std::string NameList() {
    std::string text;
    std::string line = " ";
    for (const Option& option : Options) {
        // The 1 is the space put before the name: a line of 70 characters still takes a name of 7
        // (70 + 1 + 7 = 78), while one of 8 starts a new line.
        if (line.size() + 1 + option.name.size() > kHelpWidth) {
            text += line + "\n";
            line = " ";
        }
        line += " ";
        line += option.name;
    }
    // The last line is still pending when the loop ends, and goes out without a newline.
    return text + line;
}

// Names and values are taken in any letter case (Immortal=ON), as Windows users type them.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // Only A to Z change; other bytes, those of UTF-8 sequences included, pass through whatever
    // the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// The argument must hold a '=', which the caller has checked. The first one splits it: Immortal=ON
// gives "immortal" and "on", while a second '=' stays in the value and is refused there.
Change ParseChange(const std::string& argument) {
    const std::size_t assign = argument.find(kAssign);
    const std::string name = LowerCase(std::string_view(argument).substr(0, assign));
    const std::string value = LowerCase(std::string_view(argument).substr(assign + 1));
    const Option* option = FindOption(name);
    if (!option) {
        throw CLI::ValidationError("unknown option name \"" +
                                   std::string(std::string_view(argument).substr(0, assign)) +
                                   "\" in " + argument + "; the names are:\n" + NameList());
    }
    if (value != kOnWord && value != kOffWord) {
        throw CLI::ValidationError(argument + ": the value must be on or off");
    }
    // The subtraction gives an index only because FindOption points into Options itself. The value
    // is one of the two words by now, so what is not on is off.
    return {static_cast<std::size_t>(option - Options.data()), value == kOnWord ? kOn : kOff};
}

// The set verb's arguments before the end of options: a NAME=VALUE is a change, anything else a
// file.
void SplitChangesAndFiles(const std::vector<std::string>& arguments, Request& request) {
    for (const std::string& argument : arguments) {
        if (argument.find(kAssign) == std::string::npos) {
            request.files.push_back(argument);
            continue;
        }
        const Change change = ParseChange(argument);
        // Compared by option index, so a different letter case doesn't hide a repeat. A repeat is
        // refused even with the same value, which keeps each option in one list of a file's
        // outcome.
        const bool named_before =
            std::any_of(request.changes.begin(), request.changes.end(),
                        [&](const Change& earlier) { return earlier.option == change.option; });
        if (named_before) {
            throw CLI::ValidationError(std::string(Options[change.option].name) +
                                       " is named twice");
        }
        request.changes.push_back(change);
    }
    if (request.changes.empty()) {
        throw CLI::ValidationError("set needs at least one NAME=on or NAME=off before the files");
    }
}

}  // namespace

std::variant<Request, int> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::ostream& out, std::ostream& err) {
    // Only the first "--" counts; a later one is a file name. It is cut out before CLI11 runs so
    // that, in "set Immortal=on -- a=b.mis", a=b.mis is never taken for a change.
    const auto end_of_options = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
    std::vector<std::string> parsed(arguments.begin(), end_of_options);
    const std::vector<std::string> files_after(
        end_of_options == arguments.end() ? arguments.end() : std::next(end_of_options),
        arguments.end());

    Request request;
    // Both verbs fill this one list, which CLI11 holds by reference; only the verb that was given
    // adds to it.
    std::vector<std::string> positionals;

    CLI::App app(
        "Reads and sets the difficulty and view options of mission (*.mis) and track "
        "(*.trk) files, in place.",
        std::string(kProgramName));
    app.set_version_flag("--version", std::string(kProgramName) + " " + KEVO_VERSION,
                         "Print the program's version and exit");
    app.require_subcommand(1);
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string(kProgramName) + ": " + error.what() + "\nRun '" +
               std::string(kProgramName) + " --help' for more information.\n";
    });
    app.footer(
        "Names and values take any letter case (Immortal=ON). On Windows kevo-cli expands * and ?\n"
        "in a file argument outside quotes itself; a pattern that matches nothing stays as it is.\n"
        "Exit status: 0 when every file was done, 1 when any file failed (the others are still\n"
        "done) or the report could not be written, 2 for a usage error, found before any file\n"
        "is touched. See " KEVO_CLI_MANUAL ".");

    CLI::App* show = app.add_subcommand("show", "Print the seventeen options of each file");
    show->add_flag("--json", request.json, "Print one JSON document");
    show->add_option("FILE", positionals, "Mission or track files; after --, any name")
        ->type_name("");
    show->formatter(std::make_shared<UsageFormatter>("kevo-cli show [--json] [--] FILE..."));

    CLI::App* set = app.add_subcommand("set", "Change options of each file and save it in place");
    set->add_flag("--json", request.json, "Print one JSON document");
    set->add_flag("--dry-run", request.dry_run, "Show what would change and write nothing");
    set->add_option("CHANGE_OR_FILE", positionals,
                    "NAME=on or NAME=off, then the files; a file whose name holds '=' or begins "
                    "with '-' goes after --")
        ->type_name("");
    set->formatter(std::make_shared<UsageFormatter>(
        "kevo-cli set [--json] [--dry-run] NAME=on|off [NAME=on|off ...] [--] FILE..."));
    set->footer("Option names (in any letter case, as their values):\n" + NameList());

    try {
        // CLI11 takes the arguments last first.
        std::reverse(parsed.begin(), parsed.end());
        app.parse(parsed);
        // Reached only when parsing succeeded: help and version requests leave parse() as
        // exceptions too.
        request.verb = set->parsed() ? Verb::Set : Verb::Show;
        if (request.verb == Verb::Set) {
            SplitChangesAndFiles(positionals, request);
        } else {
            request.files = std::move(positionals);
        }
        request.files.insert(request.files.end(), files_after.begin(), files_after.end());
        // Checked here and not by CLI11, which sees no file at all in "show -- a.mis".
        if (request.files.empty()) {
            throw CLI::ValidationError("no file given");
        }
    } catch (const CLI::ParseError& error) {
        // exit() prints the help or version on out, or the failure on err, and returns 0 only for
        // the former. CLI11's various error codes all become the one usage status.
        return app.exit(error, out, err) == 0 ? kAllDone : kUsageError;
    }
    return request;
}

}  // namespace kevo::cli
