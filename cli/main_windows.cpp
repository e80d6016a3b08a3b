#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run.h"
#include "long_path/long_path.h"

namespace {

std::string Utf8Of(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The program writes UTF-8; a console shows it as such while the program runs. Without a console
// (output to a file or a pipe) there is no code page to set or restore.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~Utf8Console() {
        if (previous_ != 0) {
            SetConsoleOutputCP(previous_);
        }
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
};

// One argument as the command line wrote it.
struct Argument {
    std::wstring text;
    // A '*' or '?' outside quotes: a pattern to expand. One inside quotes was meant as it stands.
    bool pattern = false;
};

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The arguments after the program's name, split as the C runtime splits them: blanks end an
// argument outside quotes; 2n backslashes before a quote stand for n and the quote opens or
// closes, 2n+1 for n and a quote of the text; "" inside quotes is a quote of the text.
std::vector<Argument> SplitCommandLine(std::wstring_view line) {
    std::size_t at = 0;
    // The program's name: quotes only group, backslashes are its folders'.
    for (bool quoted = false; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
        quoted = line[at] == L'"' ? !quoted : quoted;
    }
    std::vector<Argument> arguments;
    for (;;) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return arguments;
        }
        Argument argument;
        bool quoted = false;
        while (at < line.size() && (quoted || !IsBlank(line[at]))) {
            const wchar_t c = line[at];
            if (c == L'\\') {
                const std::size_t end = std::min(line.find_first_not_of(L'\\', at), line.size());
                const std::size_t run = end - at;
                at = end;
                const bool before_quote = at < line.size() && line[at] == L'"';
                argument.text.append(before_quote ? run / 2 : run, L'\\');
                if (before_quote && run % 2 == 1) {
                    argument.text += L'"';
                    ++at;
                }
            } else if (c == L'"') {
                if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                    argument.text += L'"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                ++at;
            } else {
                argument.pattern = argument.pattern || (!quoted && (c == L'*' || c == L'?'));
                argument.text += c;
                ++at;
            }
        }
        arguments.push_back(std::move(argument));
    }
}

bool HoldsWildcard(std::wstring_view text) {
    return text.find_first_of(L"*?") != std::wstring_view::npos;
}

// The names in the pattern's folder that match its last part, in the system's own sense of
// matching (letter case aside, as Windows names go), each with the folder written as given; none
// where the pattern's folders hold a wildcard too.
std::vector<std::wstring> Matches(const std::wstring& pattern) {
    const std::size_t name_start = pattern.find_last_of(L"\\/:") + 1;  // 0 where there is none
    const std::wstring folder = pattern.substr(0, name_start);
    std::vector<std::wstring> names;
    if (HoldsWildcard(folder)) {
        return names;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(kevo::LongPath(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(folder + found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The order of a folder's listing depends on its file system; a listing reads best sorted.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    });
    return names;
}

// Neither cmd nor PowerShell expands wildcards: a Windows console program expands its own. The
// split of the raw command line tells which arguments were quoted; where it differs from the
// runtime's own split, the arguments are taken as they came. A pattern that matches nothing stays
// as it was given, and fails as a file that is missing.
std::vector<std::string> Arguments(int argc, wchar_t* argv[]) {
    std::vector<Argument> split = SplitCommandLine(GetCommandLineW());
    const bool same = split.size() == static_cast<std::size_t>(argc - 1) &&
                      std::equal(split.begin(), split.end(), argv + 1,
                                 [](const Argument& a, const wchar_t* b) { return a.text == b; });
    if (!same) {
        split.clear();
        for (int i = 1; i < argc; ++i) {
            split.push_back({argv[i], false});
        }
    }
    std::vector<std::string> arguments;
    for (const Argument& argument : split) {
        const std::vector<std::wstring> matches =
            argument.pattern ? Matches(argument.text) : std::vector<std::wstring>();
        if (matches.empty()) {
            arguments.push_back(Utf8Of(argument.text));
        }
        for (const std::wstring& match : matches) {
            arguments.push_back(Utf8Of(match));
        }
    }
    return arguments;
}

}  // namespace

// The wide entry point hands over every Unicode file name; main's would be in the code page.
int wmain(int argc, wchar_t* argv[]) {
    const Utf8Console console;
    return kevo::cli::Run(Arguments(argc, argv), std::cout, std::cerr);
}
