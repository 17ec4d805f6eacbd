// The embedded engine under the shared suite: a directory of SQLite files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "engine_under_test.h"
#include "process.h"
#include "sqlite_files.h"
#include "library_calls.h"
#include "wkorvo32.h"

namespace korvo_test {

namespace {

class SqliteEngine : public EngineUnderTest {
public:
    SqliteEngine() : directory_("korvo-sqlite") {
        CreateDatabase(Database());
        std::ofstream(directory_.path() + "/notes.txt") << "not a database, although long enough to be one\n";
        mkdir((directory_.path() + "/subdirectory").c_str(), 0755);
    }

    const std::string &path() const { return directory_.path(); }
    std::string ServerName() const override { return "sqlite:" + directory_.path(); }
    std::string Database() const override { return "korvo_test"; }
    void CreateDatabase(const std::string &name) override {
        ExecuteSqlite(directory_.path() + "/" + name, "PRAGMA user_version = 1");
    }
    void Execute(const std::string &database, const std::string &sql) override {
        ExecuteSqlite(directory_.path() + "/" + database, sql);
    }

    std::vector<TypeCase> TypeCases() const override {
        return {
            {"a INTEGER PRIMARY KEY", "a", KORVO_TYPE_IDENT, -1, FLAG_KEY},
            {"b INT NOT NULL", "b", KORVO_TYPE_INTEGER, -1, FLAG_NOT_NULL},
            {"c BIGINT", "c", KORVO_TYPE_INTEGER, -1, 0},
            {"d VARCHAR(40)", "d", KORVO_TYPE_CHAR, 40, 0},
            {"e CHAR(8) NOT NULL", "e", KORVO_TYPE_CHAR, 8, FLAG_NOT_NULL},
            {"f TEXT", "f", KORVO_TYPE_CHAR, -1, 0},
            {"g REAL", "g", KORVO_TYPE_REAL, -1, 0},
            {"h DOUBLE PRECISION", "h", KORVO_TYPE_REAL, -1, 0},
            {"i DECIMAL(10,2)", "i", KORVO_TYPE_REAL, 10, 0},
            {"j NUMERIC", "j", KORVO_TYPE_REAL, -1, 0},
            {"k", "k", KORVO_TYPE_NULL, -1, 0},
            {"l BLOB", "l", 0, -1, 0},
            {"m DATE", "m", 0, -1, 0},
            {"n BOOLEAN", "n", 0, -1, 0},
        };
    }
    std::vector<std::string> HiddenDatabases() const override { return {"notes.txt", "subdirectory"}; }
    std::string MakeInternalTable() const override {
        return "CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO counted DEFAULT VALUES;";
    }
    std::string InternalTable() const override { return "sqlite_sequence"; }
    std::string HeldName(const std::string &name) const override { return name; }
    std::string UnknownTableText(const std::string &table) const override { return "no such table: " + table; }
    std::string UnknownDatabaseText(const std::string &database) const override {
        return "no such database: " + database;
    }
    bool HasServer() const override { return false; }
    std::string ServerNameAt(const std::string &, int) const override { return ""; }
    std::string RefusedText(const std::string &, int) const override { return ""; }
    std::string UnreachablePrefix(const std::string &) const override { return ""; }
    std::vector<std::string> LostServerTexts() const override { return {}; }

private:
    TempDirectory directory_;
};

std::unique_ptr<SqliteEngine> engine;

class SqliteEnvironment : public testing::Environment {
public:
    void SetUp() override { engine = std::make_unique<SqliteEngine>(); }
    void TearDown() override { engine.reset(); }
};

}  // namespace

EngineUnderTest &Engine() { return *engine; }

namespace {

std::string Path(const std::string &name) { return engine->path() + "/" + name; }

TEST(sqlite_engine, a_missing_database_fails_and_no_file_is_created) {
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(SelectDatabase(handle, "absent.db"), -1);
    EXPECT_EQ(ErrorText(), "no such database: absent.db");
    struct stat info;
    EXPECT_NE(stat(Path("absent.db").c_str(), &info), 0);
    EXPECT_EQ(SelectDatabase(handle, "notes.txt"), -1);
    EXPECT_EQ(ErrorText(), "file is not a database: notes.txt");
    EXPECT_EQ(SelectDatabase(handle, "../korvo_test"), -1);
    EXPECT_EQ(ErrorText(), "no such database: ../korvo_test");
    CloseServer(handle);
}

TEST(sqlite_engine, listings_need_a_database_first) {
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(ListTables(handle), nullptr);
    EXPECT_EQ(ErrorText(), "No database selected");
    EXPECT_EQ(ListFields(handle, "x"), nullptr);
    EXPECT_EQ(ErrorText(), "No database selected");
    CloseServer(handle);
}

TEST(sqlite_engine, a_directory_path_names_the_embedded_engine) {
    int handle = ConnectServer(engine->path().c_str());
    EXPECT_EQ(handle, 0) << ErrorText();
    CloseServer(handle);
    EXPECT_EQ(ConnectServer("sqlite:/no/such/directory"), -1);
    EXPECT_EQ(ErrorText(), "cannot open directory /no/such/directory: No such file or directory");
    EXPECT_EQ(ConnectServer("./no/such/directory"), -1);
    EXPECT_EQ(ErrorText(), "cannot open directory ./no/such/directory: No such file or directory");
}

TEST(sqlite_engine, the_demonstration_server_shows_every_type_code_and_200_fields) {
    int handle = ConnectServer(KORVO_DEMO_SERVER_DIR);
    ASSERT_GE(handle, 0) << ErrorText();
    std::vector<std::string> databases = FetchNames(ListDatabases(handle));
    EXPECT_TRUE(Contains(databases, "library"));
    ASSERT_TRUE(Contains(databases, "shop"));
    ASSERT_EQ(SelectDatabase(handle, "shop"), 0) << ErrorText();
    std::vector<Field> wide = FetchFields(ListFields(handle, "wide_survey"));
    EXPECT_EQ(wide.size(), 200u);
    std::vector<bool> seen(6, false);
    for (const std::string &table : FetchNames(ListTables(handle)))
        for (const Field &field : FetchFields(ListFields(handle, table.c_str())))
            if (field.type >= 0 && field.type <= 5) seen[field.type] = true;
    EXPECT_EQ(seen, std::vector<bool>(6, true)) << "codes 0 to 5";
    CloseServer(handle);
}

// Names longer than the interface's 99 bytes are listed cut at a
// character boundary; the listed name still opens its table.
struct CutName {
    const char *name;
    std::vector<std::pair<std::string, std::string>> tables;  // name, its one column
    std::string typed;
    std::string field;  // the field listed, or "" when the listing fails
    std::string text;   // the error text then
};

void PrintTo(const CutName &c, std::ostream *os) { *os << c.name; }

std::string Euros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xE2\x82\xAC";
    return text;
}

class CutNameTest : public ::testing::TestWithParam<CutName> {};

TEST_P(CutNameTest, a_listed_cut_name_lists_the_one_table_it_stands_for) {
    const CutName &c = GetParam();
    std::string database = std::string("cut_") + c.name;
    engine->CreateDatabase(database);
    for (const auto &[table, column] : c.tables)
        engine->Execute(database, "CREATE TABLE " + Quoted(table) + " (" + Quoted(column) + " INTEGER)");
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, database.c_str()), 0) << ErrorText();
    EXPECT_TRUE(Contains(FetchNames(ListTables(handle)), c.typed));
    ResultHandle result = ListFields(handle, c.typed.c_str());
    bool listed = result != nullptr;
    std::vector<Field> fields = FetchFields(result);
    std::string text = ErrorText();
    CloseServer(handle);
    if (c.field.empty()) {
        EXPECT_FALSE(listed);
        EXPECT_EQ(text, c.text);
    } else {
        ASSERT_EQ(fields.size(), 1u) << text;
        EXPECT_EQ(fields[0].name, c.field);
    }
}

INSTANTIATE_TEST_SUITE_P(
    sqlite_engine, CutNameTest,
    ::testing::Values(
        CutName{"ascii_of_120_bytes", {{std::string(120, 'a'), "only"}}, std::string(99, 'a'), "only", ""},
        // 1 + 40 * 3 bytes: the cut drops the character that would be split.
        CutName{"cut_inside_a_character", {{"n" + Euros(40), "only"}}, "n" + Euros(32), "only", ""},
        CutName{"of_99_bytes_itself_wins_over_a_longer_one",
                {{std::string(99, 'x'), "itself"}, {std::string(120, 'x'), "longer"}}, std::string(99, 'x'),
                "itself", ""},
        CutName{"two_sharing_the_cut",
                {{std::string(99, 'y') + "_one", "one"}, {std::string(99, 'y') + "_two", "two"}},
                std::string(99, 'y'), "",
                "ambiguous table name: several tables start with " + std::string(99, 'y')}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace korvo_test

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new korvo_test::SqliteEnvironment);
    return RUN_ALL_TESTS();
}
