#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kevo::test {

// A fresh folder under the system's temporary folder, removed with everything in it (made
// writable again first) when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file of exactly these bytes into the folder and returns its path.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const;

    static void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
    static std::string ReadBytes(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};

}  // namespace kevo::test
