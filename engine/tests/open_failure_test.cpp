/*
 * Checks how a load or a save ends when its path cannot be opened, and how an opened file behaves.
 * The path rows each build their path in a fresh folder and go through ReadOptions and
 * WriteOptions, which must give the row's status and an error and leave no new file behind. The
 * error tables skip the disk and hand codes straight to ClassifyOpenError, so refusals that are
 * hard to bring about with real files are covered too. The last tests use RandomAccessFile
 * directly: reads by offset, writes through a view, the hold a ReadWrite open keeps until Close,
 * and the length after a change.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <random>
#include <vector>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>

#include "cell_text.h"
#include "engine/option_scanner.h"
#include "engine/random_access_file.h"
#include "option_files.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::CellText;
using test::FullChain;
using test::PrintTo;
using test::SetCells;
using test::TempFolder;

// On and off alternate over the 8 + 9 cells, so a failed load that set cells and one that cleared
// them would both show as a different text.
constexpr std::string_view kSomeCells = "10101010 101010101";

struct OpenRow {
    std::string name;
    // Makes what the path names inside the folder and returns the path.
    std::function<std::filesystem::path(const TempFolder&)> make;
    // What the load and the save must both end with; the two tests share the rows.
    PassStatus status;
};

#ifdef _WIN32
// A named pipe whose server waits for a client, so that opening its name connects. Pipes have
// names of their own, outside every folder; the servers stay open until the test program ends.
std::filesystem::path WaitingPipe(const TempFolder&) {
    static std::vector<HANDLE> servers;
    static std::random_device random;
    // A random name for each call, because the load test and the save test both build this row and
    // earlier servers are still open under their own names.
    const std::wstring name = L"\\\\.\\pipe\\kevo-test-" + std::to_wstring(random());
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                         PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "CreateNamedPipeW");
    }
    servers.push_back(server);
    return name;
}
const std::filesystem::path kDevice = L"\\\\.\\NUL";
#else
std::filesystem::path WaitingPipe(const TempFolder& folder) {
    const auto pipe = folder.Path() / "pipe.trk";
    // The owner may read and write the pipe, so the refusal has to come from what the path is:
    // without these rights the open could end as AccessDenied instead of NotAFile.
    if (::mkfifo(pipe.c_str(), S_IRUSR | S_IWUSR) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo");
    }
    return pipe;
}
// It opens at once and reads as empty, so neither a failing open nor a failing read would give it
// away; its type has to be looked at.
const std::filesystem::path kDevice = "/dev/null";
#endif

const OpenRow kOpenRows[] = {
    {"MissingFile", [](const TempFolder& folder) { return folder.Path() / "gone.mis"; },
     PassStatus::NotFound},
    {"MissingFolder",
     [](const TempFolder& folder) { return folder.Path() / "no folder" / "gone.mis"; },
     PassStatus::NotFound},
    {"PathThroughAFile",
     [](const TempFolder& folder) { return folder.Write("plain.mis", "x") / "inner.mis"; },
     PassStatus::NotFound},
    {"EmptyPath", [](const TempFolder&) { return std::filesystem::path(); }, PassStatus::NotFound},
    {"Folder",
     [](const TempFolder& folder) {
         // The folder carries a mission file's ending, so the name gives no hint that it is not a
         // file.
         std::filesystem::create_directory(folder.Path() / "missions.mis");
         return folder.Path() / "missions.mis";
     },
     PassStatus::NotAFile},
    // Opening a pipe would wait for a writer; it must be refused at once instead.
    {"Pipe", WaitingPipe, PassStatus::NotAFile},
    {"Device", [](const TempFolder&) { return kDevice; }, PassStatus::NotAFile},
};

class OpenFailureTest : public ::testing::TestWithParam<OpenRow> {};

TEST_P(OpenFailureTest, LoadFailsAndChangesNoCellNorCreatesAFile) {
    const OpenRow& row = GetParam();
    TempFolder folder;
    const auto path = row.make(folder);
    // Asked after make, which may itself create what the path names, and before the pass: false
    // for MissingFile, true for Folder. The same answer afterwards means the pass neither created
    // nor removed anything.
    const bool existed = std::filesystem::exists(path);
    OptionState state;
    SetCells(state, kSomeCells);

    const PassResult result = ReadOptions(path, state);

    EXPECT_EQ(result.status, row.status);
    // A failed pass hands on an error code besides its status, for a path that exists but is no
    // file as well as for one that is missing.
    EXPECT_TRUE(result.error);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(CellText(state), kSomeCells);
    // An open that creates what it does not find would turn the false of MissingFile into true
    // here.
    EXPECT_EQ(std::filesystem::exists(path), existed);
}

TEST_P(OpenFailureTest, SaveFailsAndCreatesNoFile) {
    const OpenRow& row = GetParam();
    TempFolder folder;
    const auto path = row.make(folder);
    const bool existed = std::filesystem::exists(path);
    OptionState state;
    SetCells(state, kSomeCells);

    // No load has filled this record. The row's status is expected all the same, so the path must
    // settle the outcome, not the lack of keys to write.
    LoadRecord record;
    const PassResult result = WriteOptions(path, state, record);

    EXPECT_EQ(result.status, row.status);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(std::filesystem::exists(path), existed);
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenFailureTest, ::testing::ValuesIn(kOpenRows), test::RowName());

#ifdef _WIN32
// What keeps a file from being read on Windows: another program holds it open and shares it with
// no one, as the simulator may while it plays a track.
TEST(OpenFailureTest, FileHeldWithoutSharingFailsToLoadAndSave) {
    TempFolder folder;
    const auto file = folder.Write("held.trk", FullChain("111111111111117"));
    // The share mode of 0 refuses other opens for reading or writing for as long as this handle
    // lives.
    const HANDLE holder = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the holder both passes would simply succeed and the checks below would mislead.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    OptionState state;
    SetCells(state, kSomeCells);
    LoadRecord record;
    const PassResult loaded = ReadOptions(file, state, &record);
    const PassResult saved = WriteOptions(file, state, record);
    // Both passes are over, and the handle must go before ReadBytes below, whose own open it would
    // refuse too.
    CloseHandle(holder);

    for (const PassResult& result : {loaded, saved}) {
        EXPECT_EQ(result.status, PassStatus::InUse);
        // The system's own code comes through unchanged beside the InUse status.
        EXPECT_EQ(result.error.value(), ERROR_SHARING_VIOLATION);
    }
    // The file has its options on, so a load that had got through would have replaced this
    // alternating pattern.
    EXPECT_EQ(CellText(state), kSomeCells);
    EXPECT_EQ(TempFolder::ReadBytes(file), FullChain("111111111111117"));
}
#else
TEST(UnprivilegedOpenTest, UnreadableFileFailsToLoad) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which may read any file; the refusal itself is covered "
                        "by the open error tests";
    }
    TempFolder folder;
    const auto file = folder.Write("secret.mis", FullChain("111111111111117"));
    // Takes the rights from the owner as well, who is the user running the test; leaving the
    // owner's read bit would let the load succeed.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    OptionState state;
    SetCells(state, kSomeCells);
    const PassResult result = ReadOptions(file, state);
    EXPECT_EQ(result.status, PassStatus::AccessDenied);
    // Compared with a std::errc, the code matches by meaning, so it may come in the system
    // category or the generic one.
    EXPECT_EQ(result.error, std::errc::permission_denied);
    EXPECT_EQ(CellText(state), kSomeCells);
}
#endif

struct ErrorRow {
    std::string name;
    // On POSIX its number is also the errno value, which lets the test build the same error in two
    // categories.
    std::errc error;
    PassStatus status;
};

class OpenErrorTest : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(OpenErrorTest, MeansThisForAPass) {
    const ErrorRow& row = GetParam();
    EXPECT_EQ(ClassifyOpenError(std::make_error_code(row.error)), row.status);
#ifndef _WIN32
    // The system reports its own errors in its own category; they mean the same. Only on POSIX
    // are its codes these errno values: Windows' own codes have rows of their own below.
    EXPECT_EQ(ClassifyOpenError({static_cast<int>(row.error), std::system_category()}), row.status);
#endif
}

// Three outcomes: nothing is there, something is there that is no regular file, or the system
// refuses access. ProgramRunning and Busy count as AccessDenied, not InUse. FolderPartIsAFile is
// the code POSIX gives for the PathThroughAFile row above, and PipeWithoutReader is what a
// non-blocking open for writing gives on a pipe nobody reads.
const ErrorRow kErrorRows[] = {
    {"NoSuchFile", std::errc::no_such_file_or_directory, PassStatus::NotFound},
    {"FolderPartIsAFile", std::errc::not_a_directory, PassStatus::NotFound},
    {"IsAFolder", std::errc::is_a_directory, PassStatus::NotAFile},
    {"PipeWithoutReader", std::errc::no_such_device_or_address, PassStatus::NotAFile},
    {"NoSuchDevice", std::errc::no_such_device, PassStatus::NotAFile},
    {"PermissionDenied", std::errc::permission_denied, PassStatus::AccessDenied},
    {"NotPermitted", std::errc::operation_not_permitted, PassStatus::AccessDenied},
    {"ReadOnlyFileSystem", std::errc::read_only_file_system, PassStatus::AccessDenied},
    {"ProgramRunning", std::errc::text_file_busy, PassStatus::AccessDenied},
    {"Busy", std::errc::device_or_resource_busy, PassStatus::AccessDenied},
};

INSTANTIATE_TEST_SUITE_P(Errors, OpenErrorTest, ::testing::ValuesIn(kErrorRows), test::RowName());

#ifdef _WIN32
// The codes CreateFileW fails with, as the Windows branch hands them on. (A file held by another
// program, a sharing or lock violation, is in use: the open says so before it classifies.)
struct WindowsErrorRow {
    std::string name;
    DWORD code;
    PassStatus status;
};

class WindowsOpenErrorTest : public ::testing::TestWithParam<WindowsErrorRow> {};

TEST_P(WindowsOpenErrorTest, MeansThisForAPass) {
    const WindowsErrorRow& row = GetParam();
    // The cast is needed because std::error_code keeps an int while Windows codes are unsigned;
    // these values fit.
    EXPECT_EQ(ClassifyOpenError({static_cast<int>(row.code), std::system_category()}), row.status);
}

// A name the system cannot accept counts as NotFound, like a missing file, since no file can bear
// it.
const WindowsErrorRow kWindowsErrorRows[] = {
    {"FileNotFound", ERROR_FILE_NOT_FOUND, PassStatus::NotFound},
    {"PathNotFound", ERROR_PATH_NOT_FOUND, PassStatus::NotFound},
    {"InvalidName", ERROR_INVALID_NAME, PassStatus::NotFound},
    {"AccessDenied", ERROR_ACCESS_DENIED, PassStatus::AccessDenied},
    {"WriteProtectedMedium", ERROR_WRITE_PROTECT, PassStatus::AccessDenied},
};

INSTANTIATE_TEST_SUITE_P(Errors, WindowsOpenErrorTest, ::testing::ValuesIn(kWindowsErrorRows),
                         test::RowName());
#endif

TEST(RandomAccessFileTest, ReadsByOffsetWithinTheFileAndWritesThroughViews) {
    TempFolder folder;
    const auto path = folder.Write("bytes.mis", "abcdef");
    OpenedFile opened = RandomAccessFile::Open(path, AccessMode::ReadWrite);
    ASSERT_TRUE(opened.file) << opened.error.message();
    RandomAccessFile& file = *opened.file;
    // Longer than the six bytes of the file, so a read at 4 asks for eight bytes and gets two: a
    // short count at the end is no error.
    char buffer[8] = {};
    const IoResult tail = file.ReadAt(4, buffer);
    EXPECT_FALSE(tail.error);
    EXPECT_EQ(std::string(buffer, tail.count), "ef");
    // Offset 6 is exactly the end and 100 lies far past it; both read nothing.
    EXPECT_EQ(file.ReadAt(6, buffer).count, 0u);
    EXPECT_EQ(file.ReadAt(100, buffer).count, 0u);
    {
        // The inner block ends the view before the file is synced and closed.
        const ViewResult view = file.View(0, 6);
        ASSERT_TRUE(view.view) << view.error.message();
        // Offset 2 holds the expected 'c', so the '7' goes in and \"abcdef\" becomes \"ab7def\".
        EXPECT_TRUE(view.view->CompareAndSet(2, 'c', '7'));
        EXPECT_FALSE(view.view->Flush());
    }
    // Sync and Close, like Flush, return an error code, so false means success.
    EXPECT_FALSE(file.Sync());
    EXPECT_TRUE(file.StillAtItsPath());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(TempFolder::ReadBytes(path), "ab7def");
}

// Two saves of one file at once: the second is refused while the first holds the file, so their
// digits never mix; loading it meanwhile still works.
TEST(SaveLockTest, FileHeldForASaveRefusesAnotherSaveAsInUse) {
    TempFolder folder;
    const std::string before = FullChain("000000000000000");
    const auto path = folder.Write("shared.mis", before);
    OpenedFile first = RandomAccessFile::Open(path, AccessMode::ReadWrite);
    ASSERT_TRUE(first.file) << first.error.message();

    // Both opens come from this one process, so the hold has to tell one open file from another,
    // not just one program from another.
    const OpenedFile second = RandomAccessFile::Open(path, AccessMode::ReadWrite);
    EXPECT_FALSE(second.file);
    EXPECT_EQ(second.status, PassStatus::InUse);
    EXPECT_TRUE(second.error);
    OptionState state;
    SetCells(state, kSomeCells);
    OptionState loaded;
    LoadRecord record;
    // A Read open gets past the hold. This load also fills the record that both saves below need
    // to find their digits.
    EXPECT_TRUE(ReadOptions(path, loaded, &record).ok());
    const PassResult refused = WriteOptions(path, state, record);
    EXPECT_EQ(refused.status, PassStatus::InUse);
    EXPECT_EQ(TempFolder::ReadBytes(path), before);

    // Close gives up the hold, and it must do so before the next save. The record still fits, as
    // the refused save left the bytes alone.
    ASSERT_FALSE(first.file->Close());
    EXPECT_TRUE(WriteOptions(path, state, record).ok())
        << "the lock ends with the first save's close";
    // The file held only zeros and the state has cells on, so a save that really wrote must change
    // it.
    EXPECT_NE(TempFolder::ReadBytes(path), before);
}

TEST(RandomAccessFileTest, SizeIsTheFileLengthAsItIsNow) {
    TempFolder folder;
    const auto path = folder.Write("bytes.mis", "abcdef");
    OpenedFile opened = RandomAccessFile::Open(path, AccessMode::Read);
    ASSERT_TRUE(opened.file);
    EXPECT_EQ(opened.file->Size().size, 6u);
    // Shortened behind the open file's back: a length remembered from the open would still be 6.
    std::filesystem::resize_file(path, 2);
    const SizeResult size = opened.file->Size();
    EXPECT_FALSE(size.error);
    EXPECT_EQ(size.size, 2u);
}

}  // namespace
}  // namespace kevo
