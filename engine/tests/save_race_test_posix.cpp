// The save against other programs at work on the same file: real second processes, started at many
// moments around a save of a large file. Whatever the other program did and whenever, the file
// afterwards differs from what that program left only at value digits that held the loaded value,
// it never grows past what the other program made of it, and the save reports success only where
// it kept its promise.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cell_text.h"
#include "engine/option_scanner.h"
#include "engine/random_access_file.h"
#include "engine/testing/plain_scanner.h"
#include "option_files.h"
#include "testing/named_rows.h"
#include "testing/temp_folder.h"

namespace kevo {
namespace {

using test::TempFolder;

// The file: the chain to PadLock, then PadLock entries to a few MiB, so that a save takes long
// enough for the other program to come in part way.
constexpr std::size_t kEntries = 400000;

// What the other program does to the file, given its bytes as the load read them.
struct Action {
    std::string name;
    void (*act)(const std::filesystem::path& path, const std::string& loaded);
};

void WriteAt(const std::filesystem::path& path, std::size_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const Action kActions[] = {
    {"RewrittenInPlaceShiftedByOneByte",
     [](const std::filesystem::path& path, const std::string& loaded) {
         WriteAt(path, 0, " " + loaded.substr(0, loaded.size() - 1));
     }},
    {"BytesBetweenDigitsOverwritten",
     [](const std::filesystem::path& path, const std::string& loaded) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         for (std::size_t at = loaded.size() / 2; at < loaded.size(); at += 4096) {
             const std::size_t space = loaded.find(' ', at);
             if (space == std::string::npos) {
                 break;
             }
             file.seekp(static_cast<std::streamoff>(space));
             file.put('_');
         }
     }},
    {"Truncated",
     [](const std::filesystem::path& path, const std::string& loaded) {
         std::filesystem::resize_file(path, loaded.size() / 3);
     }},
    {"Appended",
     [](const std::filesystem::path& path, const std::string&) {
         std::ofstream(path, std::ios::app | std::ios::binary) << "\nMore =1\n";
     }},
    {"FreshCopyRenamedOverThePath",
     [](const std::filesystem::path& path, const std::string& loaded) {
         const std::filesystem::path fresh = path.string() + ".new";
         TempFolder::WriteBytes(fresh, loaded);
         std::filesystem::rename(fresh, path);
     }},
    {"OptionDigitChanged",
     [](const std::filesystem::path& path, const std::string& loaded) {
         WriteAt(path, loaded.find("CivTraffic") + 10 + 2, "1");
     }},
    {"KeyRenamed",
     [](const std::filesystem::path& path, const std::string& loaded) {
         WriteAt(path, loaded.find("Immortal"), "Immortel");
     }},
    {"SecondSaveAtOnce",
     [](const std::filesystem::path& path, const std::string&) {
         OptionState other;
         LoadRecord record;
         if (ReadOptions(path, other, &record).ok()) {
             other.Set(OptionGroup::PlaneFlags, 7, kOn);
             const PassResult saved = WriteOptions(path, other, record);
             // The other save's own outcome is this process's exit code: 0 for saved.
             std::_Exit(saved.ok() ? 0 : 10 + static_cast<int>(saved.status));
         }
     }},
};

// When the other program acts, after the save began; negative: between the load and the save.
const int kDelaysUs[] = {-2000, 0, 200, 1000, 3000, 8000, 20000};

class SaveRaceTest : public ::testing::TestWithParam<Action> {};

TEST_P(SaveRaceTest, FileDiffersFromWhatTheOtherLeftOnlyAtLoadedDigits) {
    const Action& action = GetParam();
    TempFolder folder;
    const std::string loaded =
        test::ChainToPadLock('0') + test::PadLocks(std::string(kEntries, '0'));
    const auto path = folder.Path() / "race.trk";
    OptionState cells;
    // Everything on but Immortal, which the second save turns on.
    test::SetCells(cells, "11111111 111111101");
    const std::string saved = test::PlainSave(loaded, cells);
    const bool second_save = action.name == "SecondSaveAtOnce";
    // What the other program alone makes of the file as loaded, and of it once saved: done to
    // copies, in this process (the second save's own exit ends only the child that runs it).
    const auto copy = folder.Path() / "copy.trk";
    const auto acted_on = [&](const std::string& bytes) {
        if (second_save) {
            return bytes;
        }
        TempFolder::WriteBytes(copy, bytes);
        action.act(copy, loaded);
        return TempFolder::ReadBytes(copy);
    };
    const std::string other_left = acted_on(loaded);
    const std::string other_after_the_save = acted_on(saved);
    int refused = 0;
    for (const int delay_us : kDelaysUs) {
        TempFolder::WriteBytes(path, loaded);
        OptionState state;
        LoadRecord record;
        ASSERT_TRUE(ReadOptions(path, state, &record).ok());
        if (delay_us < 0) {
            const pid_t before = ::fork();
            ASSERT_GE(before, 0);
            if (before == 0) {
                action.act(path, loaded);
                std::_Exit(0);
            }
            ::waitpid(before, nullptr, 0);
        }
        pid_t late = -1;
        if (delay_us >= 0) {
            late = ::fork();
            ASSERT_GE(late, 0);
            if (late == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
                action.act(path, loaded);
                std::_Exit(0);
            }
        }
        const PassResult result = WriteOptions(path, cells, record);
        int status = 0;
        if (late > 0) {
            ::waitpid(late, &status, 0);
        }
        const std::string after = TempFolder::ReadBytes(path);
        const std::string what = action.name + ", other program at " + std::to_string(delay_us) +
                                 " us: " + std::string(Reason(result.status));

        ASSERT_TRUE(result.ok() || result.status == PassStatus::FileChanged ||
                    result.status == PassStatus::InUse)
            << what;
        refused += result.ok() ? 0 : 1;
        if (second_save) {
            // The two saves never both succeed with one's digits lost: one is refused, or the
            // other came after this one, loaded what it wrote and turned Immortal on.
            const bool other_saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            OptionState both = cells;
            both.Set(OptionGroup::PlaneFlags, 7, kOn);
            if (result.ok() && other_saved) {
                EXPECT_EQ(after, test::PlainSave(loaded, both)) << what;
            }
            EXPECT_EQ(after.size(), loaded.size()) << what;
            continue;
        }
        // The other program is done: every byte is what it left, or a digit this save wrote where
        // that program left the loaded byte. The file has the other program's length.
        ASSERT_EQ(after.size(), other_left.size()) << what;
        std::size_t foreign = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            const bool saved_here =
                i < loaded.size() && other_left[i] == loaded[i] && after[i] == saved[i];
            foreign += after[i] == other_left[i] || saved_here ? 0 : 1;
        }
        EXPECT_EQ(foreign, 0u) << what;
        if (result.ok()) {
            // Every digit meant reached the file: the other program came after the save, or did
            // nothing the save had to refuse.
            EXPECT_TRUE(after == other_after_the_save ||
                        after == test::PlainSave(other_left, cells))
                << what;
        }
    }
    RecordProperty("refused", refused);
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, SaveRaceTest, ::testing::ValuesIn(kActions),
                         test::RowName());

}  // namespace
}  // namespace kevo
