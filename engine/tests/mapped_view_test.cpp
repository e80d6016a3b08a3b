// Views the system maps for the save's writes, and loads, on real files that a second thread or
// another program cuts short part way through.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cell_text.h"
#include "engine/chain_scanner.h"
#include "engine/mapped_view.h"
#include "engine/option_scanner.h"
#include "engine/random_access_file.h"
#include "engine/testing/collect_hits.h"
#include "engine/testing/plain_scanner.h"
#include "file_generator.h"
#include "option_files.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kevo {
namespace {

using test::CellText;
using test::Entry;
using test::PlainScan;
using test::PrintTo;
using test::TempFolder;

// Windows refuses to shorten a file while a view of it is mapped; Linux lets the file go, and the
// views lose the pages past the new end.
#ifdef _WIN32
constexpr bool kCutWhileMapped = false;
#else
constexpr bool kCutWhileMapped = true;
#endif

std::unique_ptr<RandomAccessFile> OpenAs(const std::filesystem::path& path, AccessMode mode) {
    OpenedFile opened = RandomAccessFile::Open(path, mode);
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

// A view of a file that a second thread cuts short: using it on does not end the program. The
// pages past the new end read as zeros and the view tells it lost them; the page the file keeps
// still holds its bytes, and a compare-and-set past the new end stores nothing and never grows the
// file.
TEST(SystemViewTest, ViewOfAFileCutShortReadsZerosWhereItLostItsPages) {
    TempFolder folder;
    const std::size_t page = SystemViewAlignment();
    const std::string bytes(3 * page, 'k');
    const auto path = folder.Write("viewed.mis", bytes);
    const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::ReadWrite);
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
    EXPECT_EQ(mapped.view->CompareAndSet(2 * page, 'k', '1'), !cut);
    EXPECT_TRUE(mapped.view->CompareAndSet(1, 'k', '2'));
    EXPECT_FALSE(mapped.view->CompareAndSet(2, 'x', '3')) << "the byte holds no x";
    EXPECT_FALSE(mapped.view->Flush());
    EXPECT_EQ(std::filesystem::file_size(path), cut ? page : bytes.size());
    std::string expected = cut ? bytes.substr(0, page) : bytes;
    expected[1] = '2';
    if (!cut) {
        expected[2 * page] = '1';
    }
    EXPECT_EQ(TempFolder::ReadBytes(path), expected);
}

TEST(SystemViewTest, ReadOnlyFileMapsNoView) {
    TempFolder folder;
    const auto path = folder.Write("read.mis", std::string(SystemViewAlignment(), 'k'));
    const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::Read);
    const ViewResult mapped = file->View(0, SystemViewAlignment());
    EXPECT_FALSE(mapped.view);
    EXPECT_TRUE(mapped.error);
}

// The chain's head, a long stretch without a key, then the chain's last key: a load that reads it
// all sets every cell, and it is cut short, if at all, while the scan is in the stretch.
std::string HeadStretchTail(std::size_t stretch) {
    return test::FullChain("111111111111117", {"AwacsViewFilter"}) + std::string(stretch, '.') +
           "\n" + Entry("AwacsViewFilter", '7') + "\n";
}

struct CutRow {
    std::string name;
    std::uint64_t cut_to;  // as a share of the file, in 1/1000
};

const CutRow kCutRows[] = {
    {"ToNothing", 0},      // every chunk still to come is gone
    {"ToHalf", 500},       // the chunks still to come lie past the end
    {"ToAlmostAll", 999},  // only the last chunk loses bytes
};

class CutShortTest : public ::testing::TestWithParam<CutRow> {};

#ifdef _WIN32

// Windows itself refuses to cut short a mapped file, but under wine a Linux program can, and the
// view then loses its pages as on Linux: the way the fault handling of Windows is seen at work.
using UnixFileName = char*(CDECL*)(LPCWSTR);

// Wine's own function for the Linux name of a file; none where this is not wine.
UnixFileName WineUnixFileName() {
    // Through a pointer to a function of no arguments, as the compiler asks of such a cast.
    return reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// Returns whether the file was cut.
bool CutShortByALinuxProgram(const std::filesystem::path& path, std::uint64_t size) {
    char* unix_path = WineUnixFileName()(path.c_str());
    if (unix_path == nullptr) {
        return false;
    }
    std::string command = "/usr/bin/truncate -s " + std::to_string(size) + " \"" + unix_path + "\"";
    HeapFree(GetProcessHeap(), 0, unix_path);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine gives no handle to wait on for a Linux program, nor its exit code; the file's length
    // tells when it is done.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
        std::error_code error;
        if (std::filesystem::file_size(path, error) == size && !error) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(CutShortTest, UnderWineAViewThatLosesItsPagesStoresNothing) {
    if (WineUnixFileName() == nullptr) {
        GTEST_SKIP() << "not under wine: on Windows itself no program can cut short a file while "
                        "a view of it is mapped";
    }
    TempFolder folder;
    const std::size_t page = SystemViewAlignment();
    const auto path = folder.Write("cut.trk", std::string(2 * page, '0'));
    const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::ReadWrite);
    const ViewResult mapped = file->View(0, 2 * page);
    ASSERT_TRUE(mapped.view) << mapped.error.message();

    ASSERT_TRUE(CutShortByALinuxProgram(path, 0)) << "/usr/bin/truncate did not cut the file short";

    EXPECT_FALSE(mapped.view->CompareAndSet(page, '0', '1'));
    EXPECT_TRUE(mapped.view->Lost());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

#endif

// A file wrapped so that a second thread cuts it short right after the first read of it, while
// the load pass reads on.
class CutAfterFirstRead final : public ByteFile {
public:
    CutAfterFirstRead(ByteFile& file, std::filesystem::path path, std::uint64_t cut_to)
        : file_(file), path_(std::move(path)), cut_to_(cut_to) {}

    IoResult ReadAt(std::uint64_t offset, std::span<char> into) override {
        const IoResult read = file_.ReadAt(offset, into);
        if (!first_read_done_) {
            first_read_done_ = true;
            cut_ = CutShortFromAnotherThread(path_, cut_to_);
        }
        return read;
    }
    SizeResult Size() override { return file_.Size(); }
    std::error_code Sync() override { return file_.Sync(); }
    bool StillAtItsPath() override { return file_.StillAtItsPath(); }
    std::error_code Close() override { return file_.Close(); }
    std::size_t ViewAlignment() const override { return file_.ViewAlignment(); }
    ViewResult View(std::uint64_t offset, std::size_t length) override {
        return file_.View(offset, length);
    }

    // Once the pass has returned.
    bool cut() const { return cut_; }

private:
    ByteFile& file_;
    std::filesystem::path path_;
    std::uint64_t cut_to_;
    bool first_read_done_ = false;
    bool cut_ = false;
};

// The load pass reads in chunks smaller than the file; a second thread cuts the file short after
// the first of them is read.
TEST_P(CutShortTest, LoadFailsAndChangesNoCell) {
    TempFolder folder;
    const std::string bytes = HeadStretchTail(std::size_t{1} << 16);
    const auto path = folder.Write("cut.mis", bytes);
    const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::Read);
    CutAfterFirstRead cutting(*file, path, bytes.size() * GetParam().cut_to / 1000);
    OptionState state;
    bool heard = false;
    state.SetObserver([&](OptionGroup, int, char) { heard = true; });

    LoadRecord record;
    const PassResult result = ReadOptions(cutting, state, &record, 4096);

    ASSERT_TRUE(cutting.cut());
    EXPECT_EQ(result.status, PassStatus::ReadFailed);
    EXPECT_EQ(result.error, FileCutShortError());
    EXPECT_EQ(result.HitCount(), 0u);
    EXPECT_EQ(CellText(state), test::kAllOff);
    EXPECT_FALSE(heard);
    EXPECT_EQ(record.HitCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, CutShortTest, ::testing::ValuesIn(kCutRows), test::RowName());

// The load pass as the window runs it, on a file a second thread cuts in half at a moment it
// cannot choose: before the load, while it reads, or after it. Whichever it was, the load is whole:
// all the keys of the file as it was when the load began, or nothing at all.
TEST(CutShortTest, LoadRacingACutIsAllOrNothing) {
    TempFolder folder;
    const std::string bytes = HeadStretchTail(std::size_t{8} << 20);
    const auto path = folder.Path() / "race.trk";
    // The head alone: the file as the cut leaves it.
    const std::string head_cells = "11110001 111111111";
    std::mt19937 rng(11);
    std::chrono::steady_clock::duration load_time{};
    int outcomes[3] = {};  // head only, whole file, failed
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder::WriteBytes(path, bytes);
        std::atomic<bool> started = false;
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(load_time) *
                           static_cast<int>(rng() % 150) / 100;
        std::thread cutter([&] {
            while (!started) {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(delay);
            std::error_code ignored;
            std::filesystem::resize_file(path, bytes.size() / 2, ignored);
        });
        OptionState state;
        started = true;
        const auto begin = std::chrono::steady_clock::now();
        const PassResult result = ReadOptions(path, state);
        load_time = std::chrono::steady_clock::now() - begin;
        cutter.join();
        if (!result.ok()) {
            EXPECT_EQ(result.status, PassStatus::ReadFailed) << "round " << round;
            EXPECT_EQ(result.error, FileCutShortError()) << "round " << round;
            EXPECT_EQ(CellText(state), test::kAllOff) << "round " << round;
            ++outcomes[2];
        } else if (CellText(state) == test::kAllOn) {
            ++outcomes[1];
        } else {
            EXPECT_EQ(CellText(state), head_cells) << "round " << round;
            ++outcomes[0];
        }
    }
    RecordProperty("head_only", outcomes[0]);
    RecordProperty("whole_file", outcomes[1]);
    RecordProperty("failed", outcomes[2]);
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
            const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::ReadWrite);
            const ViewResult view = file->View(0, SystemViewAlignment());
            ReadPastTheEndOfAFileMappedDirectly(path);
        },
        "");
    EXPECT_DEATH(
        {
            const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::ReadWrite);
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

            const std::unique_ptr<RandomAccessFile> file = OpenAs(path, AccessMode::ReadWrite);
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
