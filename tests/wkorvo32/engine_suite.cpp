// The cases every engine must pass, run against a real server (or real
// files) through the engine's fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "engine_under_test.h"
#include "library_calls.h"
#include "process.h"
#include "wkorvo32.h"

namespace korvo_test {

// Doubles each embedded double quote so that the name stays one SQL identifier: dq"name becomes
// "dq""name". The quotes belong to SQL only; ListFields is given names without them.
std::string Quoted(const std::string &identifier) {
    std::string quoted = "\"";
    for (char c : identifier) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// A connection with the suite's database current, closed at the end.
class Session {
public:
    // A constructor cannot use the ASSERT macros, since they return from a void function. After a
    // failed connect the test therefore goes on with a negative handle, and its later calls report
    // failures of their own.
    Session() : handle_(ConnectServer(Engine().ServerName().c_str())) {
        EXPECT_GE(handle_, 0) << ErrorText();
        EXPECT_EQ(SelectDatabase(handle_, Engine().Database().c_str()), 0) << ErrorText();
    }
    // Runs on every way out of a test, including the early return of a failed ASSERT, so no handle
    // stays open for the tests that follow.
    ~Session() { CloseServer(handle_); }
    int handle() const { return handle_; }

private:
    int handle_;
};

// Goes through the fixture by database name, not through a handle of the library, so a test can
// lay out its tables before it opens a Session. One string may hold several statements separated
// by semicolons.
void RunSql(const std::string &sql) { Engine().Execute(Engine().Database(), sql); }

// Expecting handles 0 and 1 presumes that no connection is open in this process when the test
// starts, so each other test has to close its own.
TEST(engine, first_connection_is_handle_zero_and_several_can_be_open) {
    int first = ConnectServer(Engine().ServerName().c_str());
    ASSERT_EQ(first, 0) << ErrorText();
    int second = ConnectServer(Engine().ServerName().c_str());
    EXPECT_EQ(second, 1) << ErrorText();
    EXPECT_EQ(CloseServer(first), 0);
    // The second connection must go on working after the first one has been closed.
    EXPECT_TRUE(Contains(FetchNames(ListDatabases(second)), Engine().Database()));

    EXPECT_EQ(CloseServer(first), -1);
    EXPECT_EQ(ErrorText(), "no open connection with handle 0");
    EXPECT_EQ(ListDatabases(first), nullptr);
    EXPECT_EQ(ErrorText(), "no open connection with handle 0");
    // Handle 1 is still open here, so the new connection has to fill the gap at 0 rather than take
    // the next number up.
    EXPECT_EQ(ConnectServer(Engine().ServerName().c_str()), 0) << "the freed handle is used again";
    CloseServer(0);
    CloseServer(second);
}

TEST(engine, databases_listing_holds_the_server_databases_only) {
    int handle = ConnectServer(Engine().ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    std::vector<std::string> names = FetchNames(ListDatabases(handle));
    EXPECT_TRUE(Contains(names, Engine().Database()));
    for (const std::string &hidden : Engine().HiddenDatabases()) EXPECT_FALSE(Contains(names, hidden)) << hidden;
    CloseServer(handle);
}

TEST(engine, tables_listing_holds_tables_and_views_but_no_internal_table) {
    // The literal ends with a semicolon and a space because the fixture's own statement for the
    // internal table is appended to it.
    RunSql("CREATE TABLE listed_table (id INTEGER); CREATE VIEW listed_view AS SELECT 1 AS one; " +
        Engine().MakeInternalTable());
    Session session;
    std::vector<std::string> names = FetchNames(ListTables(session.handle()));
    EXPECT_TRUE(Contains(names, "listed_table"));
    EXPECT_TRUE(Contains(names, "listed_view"));
    EXPECT_FALSE(Contains(names, Engine().InternalTable()));
}

TEST(engine, field_types_lengths_and_flags_follow_the_mapping) {
    std::string columns;
    // Joins the column definitions of all type cases into one table, with a comma before each but
    // the first. Field i of the listing thus belongs to case i.
    for (const TypeCase &c : Engine().TypeCases()) columns += (columns.empty() ? "" : ", ") + c.column;
    RunSql("CREATE TABLE typed (" + columns + ")");
    Session session;
    std::vector<Field> fields = FetchFields(ListFields(session.handle(), "typed"));
    std::vector<TypeCase> cases = Engine().TypeCases();
    // Has to stop the test on a mismatch, since the loop below indexes both vectors with the same
    // i.
    ASSERT_EQ(fields.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(fields[i], (Field{cases[i].name, cases[i].type, cases[i].length, cases[i].flags}))
            << cases[i].column;
}

// The engine's corners, all made in one database "corners", in order.
class CornerTest : public testing::TestWithParam<CornerCase> {
protected:
    // GoogleTest runs this once, before the first test of the suite, so the SQL of every corner
    // has run by then, in list order. A corner may build on what an earlier one made, but two
    // corners cannot create the same table.
    static void SetUpTestSuite() {
        Engine().CreateDatabase("corners");
        for (const CornerCase &c : CornerCases()) Engine().Execute("corners", c.sql);
    }
};

TEST_P(CornerTest, lists_its_fields_as_the_mapping_says) {
    const CornerCase &c = GetParam();
    // Connects by hand because Session selects the suite's database, while the corners live in
    // their own.
    int handle = ConnectServer(Engine().ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "corners"), 0) << ErrorText();
    std::vector<Field> fields = FetchFields(ListFields(handle, c.table.c_str()));
    // Kept before CloseServer so that the message below shows the text the listing left, not that
    // of a later call.
    std::string text = ErrorText();
    CloseServer(handle);
    EXPECT_EQ(fields, c.fields) << c.sql << "\n" << text;
}

// An engine reached through a driver has no corners of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CornerTest);
// CaseName turns the corner's test field into the last part of the test name. GoogleTest needs
// these parts to be unique within the instantiation.
INSTANTIATE_TEST_SUITE_P(Corners, CornerTest, testing::ValuesIn(CornerCases()),
                         [](const testing::TestParamInfo<CornerCase> &info) { return CaseName(info.param.test); });

TEST(engine, every_column_of_a_composite_key_is_flagged_key) {
    RunSql("CREATE TABLE paired (x INTEGER NOT NULL, y VARCHAR(10) NOT NULL, z INTEGER, PRIMARY KEY (x, y))");
    Session session;
    std::vector<Field> fields = FetchFields(ListFields(session.handle(), "paired"));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].flags, unsigned(FLAG_NOT_NULL | FLAG_KEY));
    EXPECT_EQ(fields[1].flags, unsigned(FLAG_NOT_NULL | FLAG_KEY));
    EXPECT_EQ(fields[2].flags, 0u);
    // x is an integer in the primary key, yet it must keep the plain integer type because it
    // shares that key with y.
    EXPECT_EQ(fields[0].type, KORVO_TYPE_INTEGER) << "a key of two columns is no identity";
}

TEST(engine, names_with_quotes_semicolons_ampersands_and_non_ascii_round_trip) {
    // Each name holds something that quoting or matching could trip over: a single or double
    // quote, a statement separator, an ampersand, characters of several bytes, and the LIKE
    // wildcards % and _.
    const std::vector<std::string> names = {"it's", "dq\"name", "semi;colon", "Tom & Jerry", "Grüße€", "per%cent_"};
    for (const std::string &name : names)
        RunSql("CREATE TABLE " + Quoted(name) + " (" + Quoted("col " + name) + " INTEGER)");
    Session session;
    std::vector<std::string> listed = FetchNames(ListTables(session.handle()));
    for (const std::string &name : names) {
        EXPECT_TRUE(Contains(listed, Engine().ListedName(name))) << name;
        // ListFields has to accept the table both as the listing spells it and as it was created;
        // where the two are equal the same check simply runs twice.
        for (const std::string &typed : {Engine().ListedName(name), name}) {
            std::vector<Field> fields = FetchFields(ListFields(session.handle(), typed.c_str()));
            ASSERT_EQ(fields.size(), 1u) << typed << ": " << ErrorText();
            // The column name is compared as created, without ListedName, which is applied to
            // table names only.
            EXPECT_EQ(fields[0].name, "col " + name);
        }
    }
}

TEST(engine, long_names_are_cut_to_99_bytes_at_a_character_boundary) {
    struct Case {
        const char *what;
        std::string name;
    };
    std::string euros;
    // The euro sign takes three bytes in UTF-8, so 66 of them make 198 bytes.
    for (int i = 0; i < 66; ++i) euros += "\xE2\x82\xAC";
    // The leading letters shift the characters so that byte 99 falls inside one. With "n", 32
    // euros end at byte 97 and the next would need byte 100; with "nn" they end at byte 98 and the
    // next would need byte 101.
    const Case cases[] = {{"100 bytes", "n" + euros.substr(0, 99)}, {"200 bytes", "nn" + euros}};
    for (const Case &c : cases) {
        // An empty result means the engine cannot take the name at all, and the case is passed
        // over with a note. Otherwise the held name, which may differ from the one in the SQL, is
        // what the checks below go by.
        std::string held = Engine().HeldName(c.name);
        if (held.empty()) {
            std::cout << "the engine cannot hold a name of " << c.what << "\n";
            continue;
        }
        RunSql("CREATE TABLE " + Quoted(c.name) + " (" + Quoted(c.name) + " INTEGER)");
        Session session;
        std::string expected = CutUtf8(held, 99);
        // ListedName is applied to the whole held name and the cut comes last, so the limit counts
        // the bytes of the listed spelling.
        EXPECT_TRUE(Contains(FetchNames(ListTables(session.handle())), CutUtf8(Engine().ListedName(held), 99)))
            << c.what;
        // The lookup uses the uncut name: the limit of 99 bytes applies to names handed out, not
        // to those passed in.
        std::vector<Field> fields = FetchFields(ListFields(session.handle(), held.c_str()));
        ASSERT_EQ(fields.size(), 1u) << c.what << ": " << ErrorText();
        EXPECT_EQ(fields[0].name, expected) << c.what;
    }
}

TEST(engine, error_text_is_empty_after_a_listing_that_ended_normally_even_after_an_earlier_failure) {
    RunSql("CREATE TABLE listed_after_failure (id INTEGER)");
    Session session;
    struct Case {
        const char *listing;
        // The lambdas hold the session by reference, so they may be called only while it is alive.
        std::function<size_t()> list;  // lists to the end; the number of items
    } cases[] = {
        {"databases", [&] { return FetchNames(ListDatabases(session.handle())).size(); }},
        {"tables", [&] { return FetchNames(ListTables(session.handle())).size(); }},
        {"fields", [&] { return FetchFields(ListFields(session.handle(), "listed_after_failure")).size(); }},
    };
    for (const Case &c : cases) {
        // Each round starts with a failure of its own, so that an empty text afterwards shows that
        // this very listing cleared it.
        EXPECT_EQ(ListFields(session.handle(), "no_such_table"), nullptr);
        ASSERT_EQ(ErrorText(), Engine().UnknownTableText("no_such_table"));
        // Requires at least one item, so a listing that yields nothing cannot pass as one that
        // ended normally.
        EXPECT_GT(c.list(), 0u) << c.listing;
        EXPECT_EQ(ErrorText(), "") << c.listing;
    }
}

// The bound on a listing's names, made small for the test: a listing of
// as many names as the bound is whole; one of more is cut there, keeps the
// names before the cut and says where it was cut.
TEST(engine, a_listing_beyond_the_names_bound_is_cut_there_with_a_text) {
    RunSql("CREATE TABLE bounded_1 (id INTEGER); CREATE TABLE bounded_2 (id INTEGER);"
           "CREATE TABLE bounded_3 (id INTEGER); CREATE TABLE bounded_4 (id INTEGER)");
    Session session;
    // Serves as the reference for content and order. Its size is taken from the listing, not
    // assumed to be 4, because other tests create tables in the same database.
    std::vector<std::string> whole = FetchNames(ListTables(session.handle()));
    // With three tables or fewer, the bound of 3 below would cut nothing.
    ASSERT_GT(whole.size(), 3u);
    struct Bound {
        size_t names;
        std::string text;
    } bounds[] = {{whole.size(), ""}, {3, "the listing was cut at 3 names"}};
    for (const Bound &b : bounds) {
        // The session is already open at this point, so the bound has to take effect on a listing
        // made after connecting. It is set around that one listing and removed before the checks.
        setenv("WKORVO32_LISTED_NAMES", std::to_string(b.names).c_str(), 1);
        std::vector<std::string> listed = FetchNames(ListTables(session.handle()));
        std::string text = ErrorText();
        unsetenv("WKORVO32_LISTED_NAMES");
        // Compares with the leading part of the reference, so the cut must keep both the first
        // names and their order.
        EXPECT_EQ(listed, std::vector<std::string>(whole.begin(), whole.begin() + long(b.names))) << b.names;
        EXPECT_EQ(text, b.text) << b.names;
    }
    // The session goes on: the next listing is whole.
    EXPECT_EQ(FetchNames(ListTables(session.handle())), whole);
}

// The bound on a field listing, made small for the test in the same way:
// a table of as many fields as the bound is whole; one of more is cut
// there, after the fields before the cut.
TEST(engine, a_field_listing_beyond_the_fields_bound_is_cut_there_with_a_text) {
    RunSql("CREATE TABLE wide_5 (f1 INTEGER, f2 INTEGER, f3 INTEGER, f4 INTEGER, f5 INTEGER)");
    Session session;
    std::vector<Field> whole = FetchFields(ListFields(session.handle(), "wide_5"));
    ASSERT_EQ(whole.size(), 5u) << ErrorText();
    struct Bound {
        size_t fields;
        // The table has five fields: a bound of 5 just fits and leaves no text, while 3 must
        // return f1 to f3 and report the cut.
        std::string text;
    } bounds[] = {{5, ""}, {3, "the field listing was cut at 3 fields"}};
    for (const Bound &b : bounds) {
        setenv("WKORVO32_LISTED_FIELDS", std::to_string(b.fields).c_str(), 1);
        std::vector<Field> listed = FetchFields(ListFields(session.handle(), "wide_5"));
        std::string text = ErrorText();
        unsetenv("WKORVO32_LISTED_FIELDS");
        EXPECT_EQ(listed, std::vector<Field>(whole.begin(), whole.begin() + long(b.fields))) << b.fields;
        EXPECT_EQ(text, b.text) << b.fields;
    }
    // The session goes on: the next listings are whole.
    EXPECT_EQ(FetchFields(ListFields(session.handle(), "wide_5")), whole);
    EXPECT_TRUE(Contains(FetchNames(ListTables(session.handle())), Engine().ListedName("wide_5"))) << ErrorText();
}

TEST(engine, unknown_table_fails_with_the_engine_text) {
    Session session;
    EXPECT_EQ(ListFields(session.handle(), "no_such_table"), nullptr);
    EXPECT_EQ(ErrorText(), Engine().UnknownTableText("no_such_table"));
}

TEST(engine, error_text_is_cut_to_160_bytes_at_a_character_boundary) {
    Session session;
    std::string name;
    // A hundred characters of two bytes make 200 bytes, so a text that repeats the whole name
    // exceeds the limit.
    for (int i = 0; i < 100; ++i) name += "\xC3\xA9";  // é
    EXPECT_EQ(ListFields(session.handle(), name.c_str()), nullptr);
    std::string text = ErrorText();
    // The text itself may hold at most 159 bytes, one fewer than the 160 in the test's name. As
    // 159 is odd, the limit can fall in the middle of a two-byte character.
    EXPECT_EQ(text, CutUtf8(Engine().UnknownTableText(name), 159));
    EXPECT_LE(text.size(), 159u);
}

TEST(engine, unknown_database_fails_and_the_current_one_stays) {
    RunSql("CREATE TABLE still_here (id INTEGER)");
    Session session;
    EXPECT_EQ(SelectDatabase(session.handle(), "no_such_database"), -1);
    EXPECT_EQ(ErrorText(), Engine().UnknownDatabaseText("no_such_database"));
    // Finding the table again shows that the failed selection left the suite's database current.
    EXPECT_TRUE(Contains(FetchNames(ListTables(session.handle())), "still_here"));
}

TEST(engine, injection_attempts_never_run) {
    RunSql("CREATE TABLE victim (id INTEGER)");
    Session session;
    // The strings try different ways out of a query: closing a single quote, a double quote, no
    // quote at all, and a quote within parentheses. Each must be taken whole as the name of an
    // unknown table or database.
    const char *attempts[] = {"x'; DROP TABLE victim; --", "x\"; DROP TABLE victim; --", "victim; DROP TABLE victim",
                              "x') OR 1=1; DROP TABLE victim; --"};
    for (const char *attempt : attempts) {
        EXPECT_EQ(ListFields(session.handle(), attempt), nullptr) << attempt;
        EXPECT_EQ(ErrorText(), Engine().UnknownTableText(attempt));
        EXPECT_EQ(SelectDatabase(session.handle(), attempt), -1) << attempt;
    }
    // The refusals alone do not show that nothing ran, so the table and its one column are looked
    // up at the end.
    EXPECT_TRUE(Contains(FetchNames(ListTables(session.handle())), "victim"));
    EXPECT_EQ(FetchFields(ListFields(session.handle(), "victim")).size(), 1u) << ErrorText();
}

TEST(engine, fetching_past_the_end_and_from_null_is_harmless) {
    RunSql("CREATE TABLE one_field (only_one INTEGER)");
    Session session;
    ResultHandle fields = ListFields(session.handle(), "one_field");
    ASSERT_NE(fields, nullptr) << ErrorText();
    // Asking for a row of a field result must fail without using up the field, which the first
    // FetchField below still has to return.
    EXPECT_EQ(FetchRow(fields), nullptr);
    EXPECT_EQ(ErrorText(), "the result holds fields, not rows");
    ASSERT_NE(FetchField(fields), nullptr);
    EXPECT_EQ(FetchField(fields), nullptr);
    // Asked a second time past the end, to show that the end is lasting and does not start the
    // listing over.
    EXPECT_EQ(FetchField(fields), nullptr);
    FreeResult(fields);
    EXPECT_EQ(FetchRow(nullptr), nullptr);
    EXPECT_EQ(FetchField(nullptr), nullptr);
    EXPECT_EQ(FreeResult(nullptr), 0);
}

// A listing may stream from the server: a command on the same connection
// before its end, or freeing it part-way, must neither lose its rows nor
// leave the connection busy.
TEST(engine, commands_amid_a_table_listing_and_a_listing_freed_part_way_leave_both_whole) {
    const int views = 3000;
    Engine().CreateDatabase("amid");
    std::string sql;
    for (int i = 0; i < views; ++i) sql += "CREATE VIEW amid_" + std::to_string(i) + " AS SELECT 1 AS one;";
    Engine().Execute("amid", sql);
    int handle = ConnectServer(Engine().ServerName().c_str());
    ASSERT_EQ(SelectDatabase(handle, "amid"), 0) << ErrorText();

    ResultHandle tables = ListTables(handle);
    ASSERT_NE(tables, nullptr) << ErrorText();
    std::vector<std::string> names;
    // Ten rows out of 3000 leave the listing open and far from its end when the next commands
    // arrive.
    for (int i = 0; i < 10; ++i) {
        Row row = FetchRow(tables);
        ASSERT_NE(row, nullptr) << ErrorText();
        names.push_back(row[0]);
    }
    // Both this field listing and the database listing below run to their end on the same handle
    // while tables is still open.
    std::vector<Field> fields = FetchFields(ListFields(handle, "amid_7"));
    ASSERT_EQ(fields.size(), 1u) << ErrorText();
    EXPECT_EQ(fields[0].name, "one");
    EXPECT_TRUE(Contains(FetchNames(ListDatabases(handle)), "amid"));
    while (Row row = FetchRow(tables)) names.push_back(row[0]);
    // FetchRow returns null at the end as well as on failure; the empty text tells that the loop
    // above reached the end.
    EXPECT_EQ(ErrorText(), "");
    FreeResult(tables);
    std::sort(names.begin(), names.end());
    // Sorting brings equal names together, so unique returns the end only if there are no
    // duplicates. With the count of 3000 below, no view was lost or listed twice.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.size(), size_t(views));

    ResultHandle freed = ListTables(handle);
    ASSERT_NE(freed, nullptr) << ErrorText();
    ASSERT_NE(FetchRow(freed), nullptr) << ErrorText();
    // Freed after a single row; the full listing that follows must not be short of rows or find
    // the connection busy.
    FreeResult(freed);
    EXPECT_EQ(FetchNames(ListTables(handle)).size(), size_t(views)) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "amid_2999")).size(), 1u) << ErrorText();
    CloseServer(handle);
}

TEST(engine, a_server_stopped_during_a_listing_ends_it_with_a_text) {
    if (!Engine().HasServer()) GTEST_SKIP() << "the embedded engine has no server";
    if (!Engine().ReadsListingsAsTheyGo()) GTEST_SKIP() << "the client reads a whole listing before its first row";
    // More rows than the library has before it needs the server again, so
    // that the listing needs it after it has stopped: more than the first
    // batch and the one asked for ahead of it (a cursor read in batches),
    // and, in long names, more than the connection holds on its way (some
    // 200 KB on a unix socket; a listing the server streams goes through
    // a connection that passes on no more than 64 KB of it).
    const int views = 6000;
    Engine().CreateDatabase("korvo_many");
    std::string sql;
    // The names run from 55 to 58 bytes, so 6000 of them come to about 347 KB, well beyond the
    // amounts given above.
    for (int i = 0; i < views; ++i)
        sql += "CREATE VIEW many_" + std::to_string(i) + "_" + std::string(48, 'v') + " AS SELECT 1 AS one;";
    Engine().Execute("korvo_many", sql);

    int handle = ConnectServer(Engine().ServerNameHoldingLittle().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "korvo_many"), 0) << ErrorText();
    ResultHandle tables = ListTables(handle);
    ASSERT_NE(tables, nullptr) << ErrorText();
    ASSERT_NE(FetchRow(tables), nullptr) << ErrorText();
    // From here to StartServer there are only EXPECT checks and plain calls. An ASSERT would
    // return early and leave the server stopped for the tests that follow.
    Engine().StopServer();
    // Starts at 1 for the row fetched before the stop.
    int fetched = 1;
    while (FetchRow(tables) != nullptr) ++fetched;
    // Taken before the extra FetchRow, so it is the text of the call that ended the listing.
    std::string text = ErrorText();
    EXPECT_EQ(FetchRow(tables), nullptr);
    FreeResult(tables);
    CloseServer(handle);
    Engine().StartServer();

    // Had all 6000 rows arrived, the listing would not have needed the stopped server and the test
    // would have shown nothing.
    EXPECT_LT(fetched, views);
    bool known = false;
    // Several texts are accepted, and any one of those the fixture lists will do.
    for (const std::string &lost : Engine().LostServerTexts()) known = known || text == lost;
    EXPECT_TRUE(known) << "[" << text << "] after " << fetched;
}

TEST(engine, a_server_that_stops_answering_fails_the_command_then_the_session_at_once) {
    if (!Engine().HasServer()) GTEST_SKIP() << "the embedded engine has no server";
    int handle = ConnectServer(Engine().ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    // Results and texts are gathered first and checked only after ResumeServer, so that a failed
    // check cannot leave the server paused.
    Engine().PauseServer();
    ResultHandle waited = ListDatabases(handle);
    std::string timedOut = ErrorText();
    // Sent while the server is still paused, to see how the session behaves after the time-out.
    ResultHandle after = ListDatabases(handle);
    std::string next = ErrorText();
    if (waited != nullptr) FreeResult(waited);
    if (after != nullptr) FreeResult(after);
    EXPECT_EQ(CloseServer(handle), 0);
    Engine().ResumeServer();

    EXPECT_EQ(waited, nullptr);
    EXPECT_EQ(timedOut, "the server did not answer within 30 seconds");
    // The session is closed: the next command does not wait again.
    EXPECT_EQ(after, nullptr);
    bool known = false;
    for (const std::string &lost : Engine().LostServerTexts()) known = known || next == lost;
    // The second command must report a lost server rather than another time-out.
    EXPECT_TRUE(known) << next;
}

TEST(engine, an_address_where_nothing_listens_fails_at_once) {
    if (!Engine().HasServer()) GTEST_SKIP() << "the embedded engine has no server";
    // The port is picked at run time as one without a listener, so the loopback address refuses
    // the connection instead of letting it wait.
    int port = FreeLoopbackPort();
    EXPECT_EQ(ConnectServer(Engine().ServerNameAt("127.0.0.1", port).c_str()), -1);
    EXPECT_EQ(ErrorText(), Engine().RefusedText("127.0.0.1", port));
}

TEST(engine, an_unreachable_address_fails_within_the_time_out) {
    if (!Engine().HasServer()) GTEST_SKIP() << "the embedded engine has no server";
    // TEST-NET-1: routed nowhere, so the attempt times out or is refused
    // by the network.
    EXPECT_EQ(ConnectServer(Engine().ServerNameAt("192.0.2.1", 9).c_str()), -1);
    std::string text = ErrorText();
    std::string prefix = Engine().UnreachablePrefix("192.0.2.1");
    // Only the beginning is compared, because the rest of the text depends on whether the attempt
    // timed out or was refused.
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
}

}  // namespace

}  // namespace korvo_test
