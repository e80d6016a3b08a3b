#include "testing/temp_folder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <cstdio>
#include <random>
#else
#include <stdlib.h>
#endif

namespace kevo::test {

#ifdef _WIN32
TempFolder::TempFolder() {
    // Windows has no mkdtemp: a random name, tried until a folder of that name could be made.
    // Making a folder fails where one exists, so two runs never share one. The name always has
    // the same length, as mkdtemp's has, so that tests counting the heap see the same paths.
    constexpr int kTries = 100;
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        char digits[sizeof("01234567")];
        std::snprintf(digits, sizeof(digits), "%08x", random());
        const std::filesystem::path candidate = base / (std::string("kevo-test-") + digits);
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}
#else
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kevo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}
#endif

TempFolder::~TempFolder() {
    // Tests take write and read rights away from the folder and its files; give them back so
    // that everything can go.
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

void TempFolder::WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::filesystem::path TempFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    WriteBytes(file, bytes);
    return file;
}

std::string TempFolder::ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kevo::test
