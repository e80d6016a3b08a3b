#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace kevo::test {

// A row of a table of test cases that carries the name of its case.
template <typename Row>
concept NamedRow = requires(const Row& row) {
    std::string_view(row.name);
};

// GoogleTest shows a row, in a failure, by its name. It looks for PrintTo beside the row's type:
// a test file takes this one in with `using test::PrintTo;` where its rows are declared.
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << std::string_view(row.name);
}

// Names each case of a parameterised test after its row:
//   INSTANTIATE_TEST_SUITE_P(Files, LoadPassTest, ::testing::ValuesIn(kRows), test::RowName());
struct RowName {
    template <typename TestParamInfo>
    std::string operator()(const TestParamInfo& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace kevo::test
