// PostgreSQL listings whose rows no real server sends, from a fake server
// on the loopback: a row the library cannot read ends the listing, after
// the names before it, with a text that says what was wrong; a name that
// holds a NUL byte is refused rather than cut there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "case_name.h"
#include "fake_postgres_server.h"
#include "library_calls.h"
#include "wkorvo32.h"

namespace korvo_test {
namespace {

enum class Listing { kTables, kDatabases };

struct MalformedCase {
    const char *description;
    Listing listing;
    std::vector<std::string> copyRows;  // as the server sends them
    std::vector<std::string> listed;    // the names fetched before the end
    std::string error;                  // GetErrorText once FetchRow gives NULL
};

void PrintTo(const MalformedCase &c, std::ostream *out) { *out << c.description; }

const char kNotAnOid[] = "the server listed a table with a schema oid that is not one: ";

// Rows of the table listing: the relation's name and its schema's oid,
// empty for public, the first schema of the path.  A name with a NUL is
// one that needs quotes: the text shows its opening quote.
const MalformedCase kCases[] = {
    {"well formed rows of both schemas", Listing::kTables,
     {"alpha\t", "beta\t16385", "Gamma\t", "delta\t"}, {"alpha", "other.beta", "\"Gamma\"", "delta"}, ""},
    {"a schema oid of letters", Listing::kTables,
     {"alpha\t", "beta\t16385", "gamma\tabc", "delta\t", "epsilon\t"}, {"alpha", "other.beta"},
     kNotAnOid + std::string("\"abc\"")},
    {"a schema oid past 2 to the 32", Listing::kTables,
     {"alpha\t", "beta\t16385", "gamma\t99999999999999999999", "delta\t", "epsilon\t"}, {"alpha", "other.beta"},
     kNotAnOid + std::string("\"99999999999999999999\"")},
    {"a negative schema oid", Listing::kTables,
     {"alpha\t", "beta\t16385", "gamma\t-2200", "delta\t", "epsilon\t"}, {"alpha", "other.beta"},
     kNotAnOid + std::string("\"-2200\"")},
    {"a schema oid after a run of the same schema", Listing::kTables,
     {"alpha\t16385", "beta\t16385", "gamma\t16385x", "delta\t"}, {"other.alpha", "other.beta"},
     kNotAnOid + std::string("\"16385x\"")},
    {"a NUL escape in a table name", Listing::kTables,
     {"alpha\t", "a\\000b\t", "delta\t"}, {"alpha"},
     "a listed name holds a NUL byte after \"\"a\""},
    {"a NUL escape in a table name of another schema", Listing::kTables,
     {"alpha\t", "a\\0b\t16385", "delta\t"}, {"alpha"}, "a listed name holds a NUL byte after \"other.\"a\""},
    {"a NUL escape in a database name", Listing::kDatabases,
     {"postgres", "shop\\000x", "stock"}, {"postgres"}, "a listed name holds a NUL byte after \"shop\""},
};

class malformed_listing : public testing::TestWithParam<MalformedCase> {};

TEST_P(malformed_listing, ends_after_the_rows_before_with_a_text_naming_the_fault) {
    const MalformedCase &c = GetParam();
    FakePostgresServer server(c.copyRows);
    int connection = ConnectServer(("127.0.0.1:" + std::to_string(server.port())).c_str());
    ASSERT_GE(connection, 0) << ErrorText();

    ResultHandle result = c.listing == Listing::kTables ? ListTables(connection) : ListDatabases(connection);
    ASSERT_NE(result, nullptr) << ErrorText();
    std::vector<std::string> listed;
    while (Row row = FetchRow(result)) listed.emplace_back(row[0]);
    std::string error = ErrorText();
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(error, c.error);
    // The listing stays ended.
    EXPECT_EQ(FetchRow(result), nullptr);
    EXPECT_EQ(FreeResult(result), 0);
    EXPECT_EQ(CloseServer(connection), 0);
}

INSTANTIATE_TEST_SUITE_P(wkorvo32, malformed_listing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MalformedCase> &info) {
                             return CaseName(info.param.description);
                         });

// Names far longer than any server allows: the listing stops at its bound
// on the bytes of names, made small for the test, keeping the names before
// it, each cut to 99 bytes as every listed name is.
TEST(wkorvo32, a_listing_of_overlong_names_is_cut_at_its_bytes_bound) {
    std::vector<std::string> rows;
    for (char c = 'a'; c <= 'e'; ++c) rows.push_back(std::string(100'000, c) + "\t");
    FakePostgresServer server(rows);
    int connection = ConnectServer(("127.0.0.1:" + std::to_string(server.port())).c_str());
    ASSERT_GE(connection, 0) << ErrorText();
    struct Bound {
        const char *bytes;
        std::vector<std::string> listed;
        std::string error;
    } bounds[] = {
        {"250000", {std::string(99, 'a'), std::string(99, 'b')}, "the listing was cut at 2 names"},
        {"500000",
         {std::string(99, 'a'), std::string(99, 'b'), std::string(99, 'c'), std::string(99, 'd'),
          std::string(99, 'e')},
         ""},
    };
    for (const Bound &b : bounds) {
        setenv("WKORVO32_LISTED_BYTES", b.bytes, 1);
        ResultHandle result = ListTables(connection);
        unsetenv("WKORVO32_LISTED_BYTES");
        ASSERT_NE(result, nullptr) << ErrorText();
        std::vector<std::string> listed;
        while (Row row = FetchRow(result)) listed.emplace_back(row[0]);
        EXPECT_EQ(ErrorText(), b.error) << b.bytes;
        EXPECT_EQ(listed, b.listed) << b.bytes;
        EXPECT_EQ(FreeResult(result), 0);
    }
    EXPECT_EQ(CloseServer(connection), 0);
}

// A server that streams names without end: the listing stops at its bound
// on names (made small for the test), keeping those before it, and freeing
// it and closing the connection come back.
TEST(wkorvo32, a_listing_without_end_is_cut_at_its_names_bound) {
    FakePostgresServer server({"alpha\t", "beta\t"}, FakePostgresServer::CopyTail::kEndless);
    int connection = ConnectServer(("127.0.0.1:" + std::to_string(server.port())).c_str());
    ASSERT_GE(connection, 0) << ErrorText();
    setenv("WKORVO32_LISTED_NAMES", "100000", 1);
    ResultHandle result = ListTables(connection);
    unsetenv("WKORVO32_LISTED_NAMES");
    ASSERT_NE(result, nullptr) << ErrorText();
    size_t listed = 0;
    while (Row row = FetchRow(result)) listed += std::string(row[0]) == (listed % 2 == 0 ? "alpha" : "beta");
    EXPECT_EQ(ErrorText(), "the listing was cut at 100000 names");
    EXPECT_EQ(listed, 100000u);
    // The rest is read off for 10 s; the server still sending then loses
    // the connection, and the next command fails at once.
    EXPECT_EQ(FreeResult(result), 0);
    EXPECT_EQ(ListDatabases(connection), nullptr);
    EXPECT_EQ(ErrorText(), "no connection to the server");
    EXPECT_EQ(CloseServer(connection), 0);
}

}  // namespace
}  // namespace korvo_test
