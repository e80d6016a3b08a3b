// Views the system maps, on real files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "engine/mapped_view.h"
#include "engine/random_access_file.h"
#include "testing/temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kevo {
namespace {

using test::TempFolder;

// Windows refuses to shorten a file while a view of it is mapped; Linux lets the file go, and the
// views lose the pages past the new end.
#ifdef _WIN32
constexpr bool kCutWhileMapped = false;
#else
constexpr bool kCutWhileMapped = true;
#endif

std::unique_ptr<RandomAccessFile> OpenForReading(const std::filesystem::path& path) {
    OpenedFile opened = RandomAccessFile::Open(path, AccessMode::Read);
    EXPECT_TRUE(opened.file) << opened.error.message();
    return std::move(opened.file);
}

// Shortens the file from a second thread, as another program would; returns whether the system
// let it.
bool CutShortFromAnotherThread(const std::filesystem::path& path, std::uint64_t size) {
    std::error_code error;
    std::thread([&] { std::filesystem::resize_file(path, size, error); }).join();
    return !error;
}

// A view of a file that a second thread cuts short: reading it on does not end the program. The
// pages past the new end read as zeros and the view tells it lost them; the page the file keeps
// still holds its bytes.
TEST(SystemViewTest, ViewOfAFileCutShortReadsZerosWhereItLostItsPages) {
    TempFolder folder;
    const std::size_t page = SystemViewAlignment();
    const std::string bytes(3 * page, 'k');
    const auto path = folder.Write("viewed.mis", bytes);
    const std::unique_ptr<RandomAccessFile> file = OpenForReading(path);
    const ViewResult mapped = file->View(0, bytes.size());
    ASSERT_TRUE(mapped.view) << mapped.error.message();
    const std::span<const char> view = mapped.view->Bytes();
    EXPECT_EQ(std::string(view.begin(), view.end()), bytes);
    EXPECT_FALSE(mapped.view->Lost());

    const bool cut = CutShortFromAnotherThread(path, page);
    EXPECT_EQ(cut, kCutWhileMapped);
    const std::string read_after_the_cut(view.begin(), view.end());
    EXPECT_EQ(mapped.view->Lost(), cut);
    EXPECT_EQ(read_after_the_cut,
              cut ? bytes.substr(0, page) + std::string(2 * page, '\0') : bytes);
}

#ifndef _WIN32

// A page past the end of a file that no view holds: mapped directly, it faults as it always did.
void ReadPastTheEndOfAFileMappedDirectly(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const std::size_t page = SystemViewAlignment();
    void* mapped = ::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const volatile char* bytes = static_cast<const char*>(mapped);
    static_cast<void>(bytes[page]);
}

// The fault handler takes only faults inside its views: any other, and a SIGBUS another program
// sends, still ends the program as it would without views (by the signal; under the sanitizers,
// whose handler came first, by its report).
TEST(SystemViewDeathTest, FaultOutsideEveryViewStillEndsTheProgram) {
    TempFolder folder;
    const auto path = folder.Write("one-page.mis", std::string(SystemViewAlignment(), '.'));
    EXPECT_DEATH(
        {
            const std::unique_ptr<RandomAccessFile> file = OpenForReading(path);
            const ViewResult view = file->View(0, SystemViewAlignment());
            ReadPastTheEndOfAFileMappedDirectly(path);
        },
        "");
    EXPECT_DEATH(
        {
            const std::unique_ptr<RandomAccessFile> file = OpenForReading(path);
            const ViewResult view = file->View(0, SystemViewAlignment());
            ::kill(::getpid(), SIGBUS);
        },
        "");
}

// What handled SIGBUS before the first view (a crash reporter, say) still hears every fault outside
// the views, and a view still survives its own.
int view_lost_before = 0;

TEST(SystemViewDeathTest, EarlierHandlerStillHearsFaultsOutsideTheViews) {
    // A fresh process, so that the program's own handler comes before the first view.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const auto path = folder.Write("two-pages.mis", std::string(2 * SystemViewAlignment(), '.'));
    EXPECT_EXIT(
        {
            struct sigaction earlier {};
            earlier.sa_handler = [](int) { ::_exit(view_lost_before == 1 ? 3 : 4); };
            sigemptyset(&earlier.sa_mask);
            ::sigaction(SIGBUS, &earlier, nullptr);

            const std::unique_ptr<RandomAccessFile> file = OpenForReading(path);
            const ViewResult view = file->View(0, 2 * SystemViewAlignment());
            std::filesystem::resize_file(path, 0);
            const volatile char* bytes = view.view->Bytes().data();
            static_cast<void>(bytes[SystemViewAlignment()]);
            view_lost_before = view.view->Lost() ? 1 : 0;
            TempFolder::WriteBytes(path, ".");
            ReadPastTheEndOfAFileMappedDirectly(path);
        },
        ::testing::ExitedWithCode(3), "");
}

#endif

}  // namespace
}  // namespace kevo
