#include <iostream>
#include <string>
#include <vector>

#include "cli/run.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

std::string Utf8Of(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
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

}  // namespace

// The wide entry point hands over every Unicode file name; main's would be in the code page.
int wmain(int argc, wchar_t* argv[]) {
    const Utf8Console console;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(Utf8Of(argv[i]));
    }
    return kevo::cli::Run(arguments, std::cout, std::cerr);
}

#else

int main(int argc, char* argv[]) {
    return kevo::cli::Run({argv + 1, argv + argc}, std::cout, std::cerr);
}

#endif
