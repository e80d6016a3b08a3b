// What a save writes at a met key, by the byte the load read there and the cells saved: the digit
// the cells encode where the byte is a value the key can take, and nothing anywhere else.
#include <gtest/gtest.h>

#include <string>

#include "cell_text.h"
#include "engine/option_scanner.h"
#include "engine/testing/memory_file.h"
#include "option_files.h"

namespace kevo {
namespace {

using test::MemoryFile;

struct RuleRow {
    std::string key;
    std::string cells;  // as CellText writes them
    // The byte after the key, by what it held before the save: one row of bytes, one of what the
    // save leaves there.
    std::string bytes;
    std::string after;
};

const RuleRow kRuleRows[] = {
    // A boolean holding any digit becomes "0" or "1"; so "5" asked off becomes "0".
    {"Immortal", "00000000 000000000", "0123456789 x=", "0000000000 x="},
    {"Immortal", "00000000 000000010", "0123456789 x=", "1111111111 x="},
    // The map filter takes "0" to "7"; "8" and "9" are no value of its cells (shown grey), and
    // stay.
    {"AwacsViewFilter", "00000000 000000000", "0123456789 x=", "0000000089 x="},
    {"AwacsViewFilter", "00001010 000000000", "0123456789 x=", "5555555589 x="},
};

// The whole chain, every digit "0" but the key's, which every row's cells also save as "0".
std::string FileWith(const std::string& key, char value) {
    std::string digits(OptionKeys.size(), '0');
    digits[test::KeyRow(key)] = value;
    return test::FullChain(digits);
}

TEST(SaveRuleTest, WritesTheCellsDigitOnlyOverAValueItsKeyCanTake) {
    for (const RuleRow& row : kRuleRows) {
        OptionState cells;
        test::SetCells(cells, row.cells);
        for (std::size_t i = 0; i < row.bytes.size(); ++i) {
            const std::string before = FileWith(row.key, row.bytes[i]);
            MemoryFile file(before);
            OptionState loaded;
            LoadRecord record;
            ASSERT_TRUE(ReadOptions(file, loaded, &record).ok());
            // What kevo-cli reports as already so.
            EXPECT_EQ(SaveKeepsKey(record, cells, static_cast<int>(test::KeyRow(row.key))),
                      row.bytes[i] == row.after[i])
                << row.key << " holding " << row.bytes[i];
            const PassResult result = WriteOptions(file, cells, record);
            ASSERT_TRUE(result.ok()) << row.key << " holding " << row.bytes[i];
            EXPECT_EQ(file.bytes(), FileWith(row.key, row.after[i]))
                << row.key << " holding " << row.bytes[i] << ", cells " << row.cells;
        }
    }
}

// A key whose value would lie past the end of the file: nothing is written, and the file keeps its
// length.
TEST(SaveRuleTest, ValuePastTheEndIsNotWritten) {
    OptionState cells;
    test::SetCells(cells, test::kAllOn);
    for (const std::string& tail : {std::string(), std::string(" "), std::string(" =")}) {
        const std::string before = "\nImmortal" + tail;
        MemoryFile file(before);
        OptionState loaded;
        LoadRecord record;
        ASSERT_TRUE(ReadOptions(file, loaded, &record).ok());
        ASSERT_EQ(record.HitCount(), 1u);
        EXPECT_TRUE(WriteOptions(file, cells, record).ok());
        EXPECT_EQ(file.bytes(), before);
        EXPECT_TRUE(file.stores().empty());
    }
}

}  // namespace
}  // namespace kevo
