// Reading the preferences keeps only what it needs, however long the file's lines are. This test
// program counts every byte the heap hands out, so it can hold the peak a read adds.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <tuple>

#include "prefs/preferences.h"
#include "recording_sink.h"
#include "testing/heap_counter.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::PeakHeapOf;
using test::RecordingSink;
using test::TempFolder;

// A few times the longest path, far below the long lines of the large files.
constexpr std::size_t kHeapBound = std::size_t{512} << 10;
constexpr std::size_t kJustTooLong = 40000;
constexpr std::size_t kVeryLong = std::size_t{16} << 20;

std::string File(std::size_t line_3, std::size_t line_7, std::size_t line_9) {
    return "[Save Path]\r\n\r\n/" + std::string(line_3, 'p') + "\r\n\r\n[Save Language]\r\n\r\n" +
           std::string(line_7, 'l') + "\r\n\r\n" + std::string(line_9, 'x') + "\r\n";
}

// The heap that loading the file takes at its peak, and the path it took.
std::size_t PeakOfLoading(const std::string& bytes, std::string& path) {
    TempFolder program;
    TempFolder user;
    TempFolder::WriteBytes(program.Path() / kPreferencesFileName, bytes);
    RecordingSink sink;
    Preferences preferences(program.Path(), user.Path(), sink);
    const std::size_t peak = PeakHeapOf([&] { preferences.LoadPreferences(); });
    path = preferences.CurrentPath();
    return peak;
}

TEST(HeapBoundTest, LoadingAFileOfHugeLinesTakesNoMoreHeapThanOfLinesJustTooLong) {
    for (const auto& [name, line_3, line_7, line_9] :
         {std::tuple{"path", kVeryLong, std::size_t{7}, std::size_t{0}},
          std::tuple{"language", std::size_t{10}, kVeryLong, std::size_t{0}},
          std::tuple{"later line", std::size_t{10}, std::size_t{7}, kVeryLong}}) {
        std::string path;
        const std::size_t large = PeakOfLoading(File(line_3, line_7, line_9), path);
        EXPECT_LT(large, kHeapBound) << name;
        EXPECT_GT(large, 0u) << name << ": the heap was not counted";
        if (line_3 == kVeryLong) {
            EXPECT_EQ(path, "") << "a line 3 that long is no path";
            std::string other_path;
            EXPECT_EQ(large, PeakOfLoading(File(kJustTooLong, line_7, line_9), other_path));
        }
    }
}

}  // namespace
}  // namespace kevo
