// What Windows shows of KEVO's two program files without running them: the right kind of program
// (a GUI program opens no console window), the program icon at every size Explorer asks for,
// KEVO's version information, the application manifest, and no DLL of their own beside them.
// This test program is built into kevo.exe's folder and finds both programs from there.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kevo {
namespace {

struct Program {
    const char* name;              // the row's name
    const wchar_t* relative_path;  // from this test program's folder
    const wchar_t* file_name;
    WORD subsystem;
};

const Program kPrograms[] = {
    {"Window", L"kevo.exe", L"kevo.exe", IMAGE_SUBSYSTEM_WINDOWS_GUI},
#ifdef KEVO_CLI_PROGRAM  // a build with kevo-cli
    {"CommandLine", L"" KEVO_CLI_PROGRAM, L"kevo-cli.exe", IMAGE_SUBSYSTEM_WINDOWS_CUI},
#endif
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

std::filesystem::path ProgramFile(const Program& program) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return (std::filesystem::path(self).parent_path() / program.relative_path).lexically_normal();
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

// A resource of the program file, as bytes.
std::string Resource(const std::filesystem::path& file, const wchar_t* name, const wchar_t* type) {
    const HMODULE program = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == nullptr) {
        return {};
    }
    std::string bytes;
    if (const HRSRC found = FindResourceW(program, name, type)) {
        const auto* data = static_cast<const char*>(LockResource(LoadResource(program, found)));
        bytes.assign(data, SizeofResource(program, found));
    }
    FreeLibrary(program);
    return bytes;
}

// The text of an element of the manifest, however its namespace is written; "" where it is
// missing.
std::string ElementText(const std::string& manifest, const std::string& element) {
    std::smatch match;
    const std::regex pattern("<" + element + "\\b[^>]*>\\s*([^<]*?)\\s*</" + element + ">");
    return std::regex_search(manifest, match, pattern) ? match[1].str() : std::string();
}

class ProgramFileTest : public testing::TestWithParam<Program> {};

TEST_P(ProgramFileTest, IsTheRightKindOfProgram) {
    const std::vector<char> image = ReadWhole(ProgramFile(GetParam()));
    ASSERT_FALSE(image.empty()) << ProgramFile(GetParam()).string();
    EXPECT_EQ(HeadersOf(image).nt.OptionalHeader.Subsystem, GetParam().subsystem);
}

TEST_P(ProgramFileTest, NeedsNoDllOfItsOwn) {
    const std::set<std::string> libraries = ImportedLibraries(ReadWhole(ProgramFile(GetParam())));
    ASSERT_FALSE(libraries.empty());
    EXPECT_TRUE(libraries.count("kernel32.dll"));
    // The C and C++ runtimes of mingw-w64 and Qt are linked in; only Windows' own DLLs remain.
    for (const std::string& library : libraries) {
        for (const char* own : {"libstdc++", "libgcc", "libwinpthread", "qt6"}) {
            EXPECT_NE(library.rfind(own, 0), 0u) << library;
        }
    }
}

TEST_P(ProgramFileTest, CarriesTheIconAtEverySize) {
    const std::string group =
        Resource(ProgramFile(GetParam()), L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u);
    // An icon group: reserved, type and count as 16-bit words, then 14-byte entries whose first
    // byte is the width (0 for 256).
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof(count));
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::set<int> sides;
    for (WORD index = 0; index < count; ++index) {
        const int width = static_cast<unsigned char>(group[6 + 14 * index]);
        sides.insert(width == 0 ? 256 : width);
    }
    // 20, 24, 40 and 64 are the sizes Windows takes at 125 to 200 % for 16 and 32.
    EXPECT_EQ(sides, (std::set<int>{16, 20, 22, 24, 32, 40, 48, 64, 128, 256}));
}

TEST_P(ProgramFileTest, CarriesKevosVersionInformation) {
    const std::wstring file = ProgramFile(GetParam()).wstring();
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
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), GetParam().file_name);
    EXPECT_FALSE(VersionString(info, L"FileDescription").empty());
    EXPECT_FALSE(VersionString(info, L"LegalCopyright").empty());
}

TEST_P(ProgramFileTest, CarriesItsManifest) {
    // The manifest Windows reads at the program's start: resource 1 of type RT_MANIFEST.
    const std::string manifest =
        Resource(ProgramFile(GetParam()), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(ElementText(manifest, "longPathAware"), "true");
    EXPECT_EQ(ElementText(manifest, "dpiAwareness"), "PerMonitorV2");
    EXPECT_EQ(ElementText(manifest, "dpiAware"), "true/pm");
    // The one identifier of Windows 10 and 11.
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(
        manifest, std::regex("name=\"Microsoft\\.Windows\\.Common-Controls\"\\s+version=\"6\\.")));
    // The program works in the system's own 8-bit code page.
    EXPECT_EQ(manifest.find("<activeCodePage"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFileTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kevo
