// MariaDB under the shared suite: a throwaway server of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine_under_test.h"
#include "fault_proxy.h"
#include "library_calls.h"
#include "mariadb_server.h"
#include "wkorvo32.h"

namespace korvo_test {

namespace {

// Counts code points of UTF-8 text by leaving out continuation bytes, those of the form 10xxxxxx.
// An "é", the bytes C3 A9, counts once.
size_t Characters(const std::string &text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Owns the server and hands the shared suite what it needs to know of it. One object serves every
// test of the program, so databases made by one test are still there for the next.
class MariadbEngine : public EngineUnderTest {
public:
    // The server has to run before the database can be made, and the suite expects that database
    // from its first test on. The virtual calls resolve to this class's own versions, even during
    // construction.
    MariadbEngine() {
        server_.Start();
        CreateDatabase(Database());
    }

    std::string ServerName() const override { return server_.ServerName(); }
    // Through a proxy that passes on the first 64 KB of answers on each
    // connection and drops the rest: on the loopback, TCP's own buffers
    // hold a whole listing of some thousands of names, which may all have
    // arrived by the time the server stops.
    std::string ServerNameHoldingLittle() override {
        // Made at the first call and kept, so later calls give the same port.
        if (!narrow_) narrow_ = std::make_unique<FaultProxy>(server_.port(), 0, 0, 0, kHeldAnswerBytes);
        return ServerNameAt("127.0.0.1", narrow_->port());
    }
    std::string Database() const override { return "korvo_test"; }
    // Runs with no database selected, as the new one does not exist yet. A name already taken is
    // an error of the server, since there is no IF NOT EXISTS.
    void CreateDatabase(const std::string &name) override { server_.Execute("", "CREATE DATABASE " + Quoted(name)); }
    void Execute(const std::string &database, const std::string &sql) override { server_.Execute(database, sql); }

    // Lengths are the declared ones where there are any: 40 for VARCHAR(40), the precision 10 for
    // DECIMAL(10,2), and -1 for TEXT. BOOLEAN is MariaDB's TINYINT(1), hence an integer of one
    // byte. Dates, binary columns and ENUM have type 0, and of these only VARBINARY(16) keeps a
    // length.
    std::vector<TypeCase> TypeCases() const override {
        return {
            {"a INT AUTO_INCREMENT PRIMARY KEY", "a", KORVO_TYPE_IDENT, 4, FLAG_NOT_NULL | FLAG_KEY},
            {"b INT NOT NULL", "b", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL},
            {"c BIGINT", "c", KORVO_TYPE_INTEGER, 8, 0},
            {"d VARCHAR(40)", "d", KORVO_TYPE_CHAR, 40, 0},
            {"e CHAR(8) NOT NULL", "e", KORVO_TYPE_CHAR, 8, FLAG_NOT_NULL},
            {"f TEXT", "f", KORVO_TYPE_CHAR, -1, 0},
            {"g FLOAT", "g", KORVO_TYPE_REAL, 4, 0},
            {"h DOUBLE", "h", KORVO_TYPE_REAL, 8, 0},
            {"i DECIMAL(10,2)", "i", KORVO_TYPE_REAL, 10, 0},
            {"j SMALLINT", "j", KORVO_TYPE_INTEGER, 2, 0},
            {"k BOOLEAN", "k", KORVO_TYPE_INTEGER, 1, 0},
            {"l DATE", "l", 0, -1, 0},
            {"m DATETIME", "m", 0, -1, 0},
            {"n BLOB", "n", 0, -1, 0},
            {"o VARBINARY(16)", "o", 0, 16, 0},
            {"p ENUM('x', 'y')", "p", 0, -1, 0},
        };
    }
    // Even information_schema is no hidden one: a test below expects to see it listed.
    std::vector<std::string> HiddenDatabases() const override { return {}; }
    std::string MakeInternalTable() const override { return ""; }
    // The server keeps its own tables in databases of their own.
    std::string InternalTable() const override { return "user"; }
    // MariaDB's limit is 64 characters, not bytes: 64 times "é" is held though it takes 128 bytes,
    // while 65 times "a" gives "".
    std::string HeldName(const std::string &name) const override { return Characters(name) <= 64 ? name : ""; }
    std::string UnknownTableText(const std::string &table) const override {
        // The server puts the selected database before the table's name, so this prefix must stay
        // the same as what Database() returns.
        return "Table 'korvo_test." + table + "' doesn't exist";
    }
    std::string UnknownDatabaseText(const std::string &database) const override {
        return "Unknown database '" + database + "'";
    }
    bool HasServer() const override { return true; }
    void StopServer() override { server_.Stop(); }
    void StartServer() override { server_.Start(); }
    // The pid is asked for at each call, since StopServer and StartServer may have put another
    // process in its place.
    void PauseServer() override { PauseProgram(server_.pid()); }
    void ResumeServer() override { ResumeProgram(server_.pid()); }
    std::string ServerNameAt(const std::string &host, int port) const override {
        return "mariadb://" + host + ":" + std::to_string(port);
    }
    std::string RefusedText(const std::string &host, int) const override {
        // The refusal's errno (ECONNREFUSED): the engine connects through
        // the non-blocking calls, which report it (the blocking call gave
        // EINPROGRESS, its connect()'s).
        return "Can't connect to server on '" + host + "' (111)";
    }
    // Without the errno that RefusedText ends with, as that number depends on how the attempt
    // failed.
    std::string UnreachablePrefix(const std::string &host) const override {
        return "Can't connect to server on '" + host + "'";
    }
    // Which text comes depends on the moment at which the loss is noticed, so a listing may end
    // with any one of these.
    std::vector<std::string> LostServerTexts() const override {
        return {"Lost connection to server during query", "Server has gone away", "Connection was killed",
                "Server shutdown in progress"};
    }

private:
    static constexpr size_t kHeldAnswerBytes = 64 * 1024;
    MariadbServer server_;
    // Null until ServerNameHoldingLittle is first called. Declared after server_, so it is
    // destroyed before the server it connects to.
    std::unique_ptr<FaultProxy> narrow_;
};

// Null outside the run of the tests: the environment below fills it before the first test and
// empties it after the last.
std::unique_ptr<MariadbEngine> engine;

class MariadbEnvironment : public testing::Environment {
public:
    void SetUp() override { engine = std::make_unique<MariadbEngine>(); }
    // Destroys the engine while the program is still whole, rather than among the static objects
    // after main returns.
    void TearDown() override { engine.reset(); }
};

}  // namespace

// Valid only once the environment is set up. CornerCases must therefore not call it: GoogleTest
// needs the cases before then.
EngineUnderTest &Engine() { return *engine; }

// The sheet's Key is the declared PRIMARY KEY: SHOW COLUMNS' PRI of a
// UNIQUE index over NOT NULL columns, standing in for a missing one, is no key.
std::vector<CornerCase> CornerCases() {
    const unsigned notNull = FLAG_NOT_NULL;
    // Flags are compared whole, so the first two tables show that a UNIQUE index gives no
    // FLAG_KEY. In the third, id has the flag, and code, unique and NOT NULL beside it, does not.
    return {
        {"unique key over not null columns without a primary key",
         "CREATE TABLE unique_only (a INT NOT NULL, b INT NOT NULL, c INT, UNIQUE KEY (a, b))", "unique_only",
         {{"a", KORVO_TYPE_INTEGER, 4, notNull}, {"b", KORVO_TYPE_INTEGER, 4, notNull},
          {"c", KORVO_TYPE_INTEGER, 4, 0}}},
        {"unique not null column without a primary key",
         "CREATE TABLE unique_column (code CHAR(3) NOT NULL UNIQUE, note TEXT)", "unique_column",
         {{"code", KORVO_TYPE_CHAR, 3, notNull}, {"note", KORVO_TYPE_CHAR, -1, 0}}},
        {"primary key beside a unique not null column",
         "CREATE TABLE keyed_and_unique (id INT PRIMARY KEY, code INT NOT NULL UNIQUE)", "keyed_and_unique",
         {{"id", KORVO_TYPE_INTEGER, 4, notNull | FLAG_KEY}, {"code", KORVO_TYPE_INTEGER, 4, notNull}}},
    };
}

namespace {

// The server's own table of role grants has a UNIQUE key and no primary key.
TEST(mariadb_engine, a_system_table_without_a_primary_key_has_no_key_fields) {
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "mysql"), 0) << ErrorText();
    std::vector<Field> fields = FetchFields(ListFields(handle, "roles_mapping"));
    // The fields are already copied out and the result freed, so the connection can close before
    // the checks.
    CloseServer(handle);
    std::vector<std::string> names;
    for (const Field &field : fields) {
        names.push_back(field.name);
        // Equal to this one flag, not merely holding it: a FLAG_KEY on any field would fail. An
        // empty list would pass this loop and is caught by the names below.
        EXPECT_EQ(field.flags, unsigned(FLAG_NOT_NULL)) << field.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Host", "User", "Role", "Admin_option"}));
}

TEST(mariadb_engine, the_mysql_scheme_names_the_same_server) {
    std::string name = engine->ServerName();
    // Changes the scheme only, so host and port stay those of the running server. The name must
    // begin with "mariadb".
    name.replace(0, std::string("mariadb").size(), "mysql");
    int handle = ConnectServer(name.c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    std::vector<std::string> names = FetchNames(ListDatabases(handle));
    EXPECT_TRUE(Contains(names, "korvo_test"));
    EXPECT_TRUE(Contains(names, "information_schema")) << "what SHOW DATABASES shows";
    // No database was selected on this connection, so the listing fails with the server's own
    // text.
    EXPECT_EQ(ListTables(handle), nullptr);
    EXPECT_EQ(ErrorText(), "No database selected");
    CloseServer(handle);
}

// Past the first 1,000, the names come sorted without case (so that the
// program's sorted list takes each at its end), and every name comes
// once, whatever case its letters have.
TEST(mariadb_engine, names_past_the_first_thousand_come_in_order_without_case) {
    // Must be more than 1,000, or there would be no names past that point to check; this leaves
    // 500.
    const int views = 1500;
    const char *stems[] = {"Item", "item", "ITEMS", "alpha", "Beta"};
    engine->CreateDatabase("korvo_ordered");
    std::string sql;
    std::vector<std::string> made;
    for (int i = 0; i < views; ++i) {
        // 7919 shares no factor with 1500, so the numbers are 0 to 1499, each once, in scattered
        // order: the first names are Item0, item419 and ITEMS838. As no number repeats, no two
        // names are equal without case. The largest product, 1499 * 7919, still fits an int.
        made.push_back(stems[i % 5] + std::to_string(i * 7919 % views));
        sql += "CREATE VIEW " + made.back() + " AS SELECT 1 AS one;";
    }
    engine->Execute("korvo_ordered", sql);
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "korvo_ordered"), 0) << ErrorText();
    std::vector<std::string> listed = FetchNames(ListTables(handle));
    // An empty text shows that the listing came to its real end and was not cut or broken off.
    EXPECT_EQ(ErrorText(), "");
    CloseServer(handle);

    // Stops the test on a short listing, for which begin() + 1000 below could lie past the end.
    ASSERT_EQ(listed.size(), made.size());
    auto folded = [](std::string name) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    auto before = [&](const std::string &a, const std::string &b) { return folded(a) < folded(b); };
    // Finds the first name that is out of order, as an index into the whole listing; it equals the
    // size when there is none. The first 1,000 names are left out, as their order is not promised.
    size_t sorted = std::is_sorted_until(listed.begin() + 1000, listed.end(), before) - listed.begin();
    EXPECT_EQ(sorted, listed.size()) << listed[sorted - 1] << " came before "
                                     << listed[std::min(sorted, listed.size() - 1)];
    // Sorting both the same way leaves their order out of the comparison, so a name that is
    // missing, doubled or changed is what fails here.
    std::sort(listed.begin(), listed.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(listed, made);
}

// A database's owner can plant stored functions and views named like what
// the catalog queries use, each logging its call, and a view whose
// function takes a named lock.  Viewing the database runs none of them:
// the queries call only built-in functions and read only
// information_schema.
TEST(mariadb_engine, planted_functions_and_views_of_the_viewed_database_never_run) {
    engine->CreateDatabase("planted");
    // Whatever runs leaves a trace that the end of the test can find: logged() and the two planted
    // functions add a row to calls, and locked() takes a lock named 'planted'.
    engine->Execute("planted",
                    "CREATE TABLE calls (what VARCHAR(64));"
                    "CREATE TABLE t (id INT PRIMARY KEY, b TEXT);"
                    "CREATE FUNCTION logged(what VARCHAR(64)) RETURNS INT MODIFIES SQL DATA "
                    "BEGIN INSERT INTO calls VALUES (what); RETURN 1; END;"
                    "CREATE FUNCTION \"database\"() RETURNS VARCHAR(64) MODIFIES SQL DATA "
                    "BEGIN INSERT INTO calls VALUES ('database'); RETURN 'planted'; END;"
                    "CREATE FUNCTION \"exists\"(x INT) RETURNS INT MODIFIES SQL DATA "
                    "BEGIN INSERT INTO calls VALUES ('exists'); RETURN 1; END;"
                    "CREATE VIEW \"SCHEMATA\" AS SELECT logged('SCHEMATA') AS SCHEMA_NAME;"
                    "CREATE VIEW \"TABLES\" AS SELECT logged('TABLES') AS TABLE_NAME, 'planted' AS TABLE_SCHEMA;"
                    "CREATE VIEW \"COLUMNS\" AS SELECT logged('COLUMNS') AS COLUMN_NAME, 'planted' AS TABLE_SCHEMA, "
                    "'t' AS TABLE_NAME;"
                    "CREATE FUNCTION locked() RETURNS INT READS SQL DATA RETURN GET_LOCK('planted', 0);"
                    "CREATE VIEW v AS SELECT locked() AS x, id FROM t");
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    EXPECT_TRUE(Contains(FetchNames(ListDatabases(handle)), "planted")) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "planted"), 0) << ErrorText();
    std::vector<std::string> tables = FetchNames(ListTables(handle));
    // Sorted by bytes, which puts the names in capitals first. The planted functions are not
    // tables and must not appear.
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"COLUMNS", "SCHEMATA", "TABLES", "calls", "t", "v"})) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "t")),
              (std::vector<Field>{{"id", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL | FLAG_KEY},
                                  {"b", KORVO_TYPE_CHAR, -1, 0}}))
        << ErrorText();
    // The view's id keeps NOT NULL from the table but has no FLAG_KEY, since a view has no primary
    // key. Listing v must describe x without calling locked().
    EXPECT_EQ(FetchFields(ListFields(handle, "v")),
              (std::vector<Field>{{"x", KORVO_TYPE_INTEGER, 4, 0}, {"id", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL}}))
        << ErrorText();
    EXPECT_EQ(ListFields(handle, "absent"), nullptr);
    EXPECT_EQ(ErrorText(), "Table 'planted.absent' doesn't exist");
    // Raises an error, which Execute must pass on as an exception, if calls has a row or some
    // connection holds the lock. It has to run before CloseServer: the server frees a connection's
    // named locks when it ends, and the trace would be gone.
    EXPECT_NO_THROW(engine->Execute("planted", "BEGIN NOT ATOMIC IF (SELECT count(*) FROM calls) > 0 "
                                               "OR IS_USED_LOCK('planted') IS NOT NULL THEN "
                                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'planted code ran'; "
                                               "END IF; END"));
    CloseServer(handle);
}

}  // namespace

}  // namespace korvo_test

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // Registered before RUN_ALL_TESTS, which sets the environment up and tears it down. GoogleTest
    // takes ownership of the object, so it is not deleted here.
    testing::AddGlobalTestEnvironment(new korvo_test::MariadbEnvironment);
    return RUN_ALL_TESTS();
}
