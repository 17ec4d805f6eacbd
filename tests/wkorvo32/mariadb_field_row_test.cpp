// Rows of MariaDB's fields' listing that no real server sends, read by the
// engine's own decoder: each is a failure that names what was wrong, never
// a read past the row or a field with a made-up length.  The rows real
// servers send are read by the MariaDB engine's run of the shared suite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "engine_common/connection.h"
#include "mariadb/field_row.h"

namespace korvo_test {
namespace {

struct RowCase {
    const char *description;
    std::vector<std::string> cells;  // "\\N" for NULL
    std::string error;
};

void PrintTo(const RowCase &c, std::ostream *out) { *out << c.description; }

const RowCase kCases[] = {
    {"a row of six cells", {"d", "varchar", "40", "\\N", "YES", "0"},
     "the server listed the fields in 6 columns, not 7"},
    {"a row of no cells", {}, "the server listed the fields in 0 columns, not 7"},
    {"a row of eight cells", {"d", "varchar", "40", "\\N", "YES", "0", "", "x"},
     "the server listed the fields in 8 columns, not 7"},
    {"a field without a name", {"\\N", "int", "\\N", "10", "NO", "0", ""},
     "the server listed a field without a name"},
    {"a length of letters", {"d", "varchar", "4O", "\\N", "YES", "0", ""},
     "the server listed a field with a length that is not one: \"4O\""},
    {"a negative length", {"d", "varchar", "-1", "\\N", "YES", "0", ""},
     "the server listed a field with a length that is not one: \"-1\""},
    {"a length past 2 to the 63", {"d", "varchar", "99999999999999999999", "\\N", "YES", "0", ""},
     "the server listed a field with a length that is not one: \"99999999999999999999\""},
    {"a length past 2 to the 31", {"d", "varchar", "3000000000", "\\N", "YES", "0", ""},
     "the server listed a field with a length out of range: 3000000000"},
    {"a precision with a space", {"p", "decimal", "\\N", "10 ", "YES", "0", ""},
     "the server listed a field with a precision that is not one: \"10 \""},
    {"a nullability of maybe", {"d", "int", "\\N", "10", "MAYBE", "0", ""},
     "the server listed a field whose nullability is neither YES nor NO: \"MAYBE\""},
    {"a null nullability", {"d", "int", "\\N", "10", "\\N", "0", ""},
     "the server listed a field whose nullability is neither YES nor NO: NULL"},
    {"a key mark of 2", {"d", "int", "\\N", "10", "NO", "2", ""},
     "the server listed a field whose key mark is neither 1 nor 0: \"2\""},
};

class mariadb_field_row : public testing::TestWithParam<RowCase> {};

TEST_P(mariadb_field_row, fails_with_a_text_naming_the_fault) {
    const RowCase &c = GetParam();
    std::vector<korvo::mariadb::Cell> cells;
    for (const std::string &cell : c.cells) cells.push_back({cell, cell == "\\N"});
    korvo::FieldRecord field;
    try {
        korvo::mariadb::DecodeFieldRow(cells.data(), cells.size(), field);
        ADD_FAILURE() << "read as the field " << field.name << " of length " << field.length;
    } catch (const korvo::Failure &failure) {
        EXPECT_EQ(failure.text, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(wkorvo32, mariadb_field_row, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RowCase> &info) {
                             return CaseName(info.param.description);
                         });

// A long text column's length (4,294,967,295 characters) is no declared
// length: such a field is read with none.
TEST(mariadb_field_row, a_long_text_length_past_2_to_the_31_is_no_declared_length) {
    std::vector<std::string> texts = {"body", "longtext", "4294967295", "", "YES", "0", ""};
    std::vector<korvo::mariadb::Cell> cells;
    for (size_t i = 0; i < texts.size(); ++i) cells.push_back({texts[i], i == 3});
    korvo::FieldRecord field;
    korvo::mariadb::DecodeFieldRow(cells.data(), cells.size(), field);
    EXPECT_EQ(field.name, "body");
    EXPECT_EQ(field.length, -1);
}

}  // namespace
}  // namespace korvo_test
