// What Windows shows of kevo.exe without running it: a GUI program (no console window), with the
// program icon at every size Explorer asks for, KEVO's version information, and no DLL of its
// own beside it. This test program is built into kevo.exe's folder and finds it there.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kevo {
namespace {

std::filesystem::path ProgramFile() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return std::filesystem::path(self).parent_path() / L"kevo.exe";
}

std::vector<char> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
T At(const std::vector<char>& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    }
    return value;
}

struct PeHeaders {
    IMAGE_NT_HEADERS64 nt{};
    std::size_t sections = 0;  // offset of the section table
};

PeHeaders HeadersOf(const std::vector<char>& image) {
    PeHeaders headers;
    const auto dos = At<IMAGE_DOS_HEADER>(image, 0);
    headers.nt = At<IMAGE_NT_HEADERS64>(image, static_cast<std::size_t>(dos.e_lfanew));
    headers.sections = static_cast<std::size_t>(dos.e_lfanew) +
                       offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                       headers.nt.FileHeader.SizeOfOptionalHeader;
    return headers;
}

// Where a relative virtual address lies in the file.
std::size_t FileOffset(const std::vector<char>& image, const PeHeaders& headers, DWORD address) {
    for (WORD index = 0; index < headers.nt.FileHeader.NumberOfSections; ++index) {
        const auto section = At<IMAGE_SECTION_HEADER>(
            image, headers.sections + index * sizeof(IMAGE_SECTION_HEADER));
        if (address >= section.VirtualAddress &&
            address < section.VirtualAddress + section.SizeOfRawData) {
            return address - section.VirtualAddress + section.PointerToRawData;
        }
    }
    return image.size();
}

// The DLLs the program imports, in lower case.
std::set<std::string> ImportedLibraries(const std::vector<char>& image) {
    const PeHeaders headers = HeadersOf(image);
    const IMAGE_DATA_DIRECTORY imports =
        headers.nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::set<std::string> names;
    for (std::size_t entry = FileOffset(image, headers, imports.VirtualAddress);
         entry + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= image.size();
         entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(image, entry);
        if (descriptor.Name == 0) {
            break;
        }
        std::string name(image.data() + FileOffset(image, headers, descriptor.Name));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(name);
    }
    return names;
}

// A value of the version information's string table in US English, Unicode.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(ProgramFileTest, IsAWindowsGuiProgram) {
    const std::vector<char> image = ReadWhole(ProgramFile());
    ASSERT_FALSE(image.empty()) << ProgramFile().string();
    EXPECT_EQ(HeadersOf(image).nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(ProgramFileTest, NeedsNoDllOfItsOwn) {
    const std::set<std::string> libraries = ImportedLibraries(ReadWhole(ProgramFile()));
    ASSERT_FALSE(libraries.empty());
    EXPECT_TRUE(libraries.count("kernel32.dll"));
    // The C and C++ runtimes of mingw-w64 and Qt are linked in; only Windows' own DLLs remain.
    for (const std::string& library : libraries) {
        for (const char* own : {"libstdc++", "libgcc", "libwinpthread", "qt6"}) {
            EXPECT_NE(library.rfind(own, 0), 0u) << library;
        }
    }
}

TEST(ProgramFileTest, CarriesTheIconAtEverySize) {
    const HMODULE program =
        LoadLibraryExW(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    const HRSRC group =
        FindResourceW(program, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
    ASSERT_NE(directory, nullptr);
    // An icon group: reserved, type and count as 16-bit words, then 14-byte entries whose first
    // byte is the width (0 for 256).
    WORD count = 0;
    std::memcpy(&count, directory + 4, sizeof(count));
    std::set<int> sides;
    for (WORD index = 0; index < count; ++index) {
        const int width = directory[6 + 14 * index];
        sides.insert(width == 0 ? 256 : width);
    }
    FreeLibrary(program);
    EXPECT_EQ(sides, (std::set<int>{16, 22, 24, 32, 48, 64, 128, 256}));
}

TEST(ProgramFileTest, CarriesKevosVersionInformation) {
    const std::wstring file = ProgramFile().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(KEVO_VERSION_MINOR, KEVO_VERSION_MAJOR));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, KEVO_VERSION_PATCH));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    EXPECT_EQ(VersionString(info, L"ProductName"), L"KEVO");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), L"" KEVO_VERSION);
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"kevo.exe");
    EXPECT_FALSE(VersionString(info, L"FileDescription").empty());
    EXPECT_FALSE(VersionString(info, L"LegalCopyright").empty());
}

}  // namespace
}  // namespace kevo
