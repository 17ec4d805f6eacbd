// The embedded engine under the shared suite: a directory of SQLite files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>

#include "engine_under_test.h"
#include "process.h"
#include "sqlite_files.h"
#include "library_calls.h"
#include "wkorvo32.h"

namespace korvo_test {

namespace {

// Gives the shared suite an engine in which a temporary directory plays the server and each SQLite
// file in it is a database, then adds tests for this engine alone. The environment object builds
// the one SqliteEngine before the first test; Engine() hands it to the shared suite, while several
// tests here use the pointer directly. Tests that need odd, prepared or busy files make
// directories of their own, so they cannot disturb the shared one. They connect to a directory,
// make a database current and compare listings or error texts with what is expected.
class SqliteEngine : public EngineUnderTest {
public:
    SqliteEngine() : directory_("korvo-sqlite") {
        CreateDatabase(Database());
        // This file and the subdirectory are the two entries HiddenDatabases() names. The text is
        // longer than the 16-byte string that opens an SQLite file, so its content has to rule it
        // out, not its length.
        std::ofstream(directory_.path() + "/notes.txt") << "not a database, although long enough to be one\n";
        mkdir((directory_.path() + "/subdirectory").c_str(), 0755);
    }

    const std::string &path() const { return directory_.path(); }
    std::string ServerName() const override { return "sqlite:" + directory_.path(); }
    std::string Database() const override { return "korvo_test"; }
    void CreateDatabase(const std::string &name) override {
        // SQLite leaves a new file at zero bytes until something is changed; setting user_version
        // writes the header without adding a table that would show up in listings.
        ExecuteSqlite(directory_.path() + "/" + name, "PRAGMA user_version = 1");
    }
    void Execute(const std::string &database, const std::string &sql) override {
        ExecuteSqlite(directory_.path() + "/" + database, sql);
    }

    // Each row holds a column declaration, the column's name, and the type, length and flags its
    // listing must give. The length is -1 where none is declared, and DECIMAL(10,2) yields only
    // its first number, 10. A column with no declared type has a code of its own, while BLOB, DATE
    // and BOOLEAN share code 0.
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
    // AUTOINCREMENT makes SQLite create sqlite_sequence by itself, which is the table
    // InternalTable() names.
    std::string MakeInternalTable() const override {
        return "CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO counted DEFAULT VALUES;";
    }
    std::string InternalTable() const override { return "sqlite_sequence"; }
    // SQLite keeps a name in the spelling it was created with, so nothing is folded here.
    std::string HeldName(const std::string &name) const override { return name; }
    std::string UnknownTableText(const std::string &table) const override { return "no such table: " + table; }
    std::string UnknownDatabaseText(const std::string &database) const override {
        return "no such database: " + database;
    }
    // With no host or port to refuse or lose a connection, the four methods that follow return
    // empty values.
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

// The pointer is null until the environment's SetUp has run, so static initialisers and parameter
// lists must not call this.
EngineUnderTest &Engine() { return *engine; }

std::vector<CornerCase> CornerCases() {
    return {
        // A documented quirk: this key is no alias of the rowid, and NULLs
        // inserted into it stay NULL.
        {"integer primary key desc",
         "CREATE TABLE key_desc (id INTEGER PRIMARY KEY DESC, v TEXT); INSERT INTO key_desc VALUES (NULL, 'a');",
         "key_desc", {{"id", KORVO_TYPE_INTEGER, -1, FLAG_KEY}, {"v", KORVO_TYPE_CHAR, -1, 0}}},
        {"descending key as a table constraint",
         "CREATE TABLE key_desc_constraint (id INTEGER, v TEXT, PRIMARY KEY (id DESC))", "key_desc_constraint",
         {{"id", KORVO_TYPE_IDENT, -1, FLAG_KEY}, {"v", KORVO_TYPE_CHAR, -1, 0}}},
        {"integer primary key in lower case", "CREATE TABLE lower_key (id integer primary key)", "lower_key",
         {{"id", KORVO_TYPE_IDENT, -1, FLAG_KEY}}},
        {"int primary key", "CREATE TABLE int_key (id INT PRIMARY KEY)", "int_key",
         {{"id", KORVO_TYPE_INTEGER, -1, FLAG_KEY}}},
        {"integer with a length as primary key", "CREATE TABLE sized_integer_key (id INTEGER(8) PRIMARY KEY)",
         "sized_integer_key", {{"id", KORVO_TYPE_INTEGER, 8, FLAG_KEY}}},
        {"integer primary key without rowid", "CREATE TABLE no_rowid (id INTEGER PRIMARY KEY, v TEXT) WITHOUT ROWID",
         "no_rowid", {{"id", KORVO_TYPE_INTEGER, -1, FLAG_NOT_NULL | FLAG_KEY}, {"v", KORVO_TYPE_CHAR, -1, 0}}},
        {"generated columns",
         "CREATE TABLE generated (a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL, c TEXT AS ('x') STORED, d REAL)",
         "generated",
         {{"a", KORVO_TYPE_INTEGER, -1, 0}, {"b", KORVO_TYPE_INTEGER, -1, 0}, {"c", KORVO_TYPE_CHAR, -1, 0},
          {"d", KORVO_TYPE_REAL, -1, 0}}},
        // fts5's hidden columns (the table's own name, rank) are left out.
        {"virtual table with hidden columns", "CREATE VIRTUAL TABLE notes_fts USING fts5(body, title)", "notes_fts",
         {{"body", KORVO_TYPE_NULL, -1, 0}, {"title", KORVO_TYPE_NULL, -1, 0}}},
        {"blob with a length", "CREATE TABLE sized_blob (h BLOB(16), i BLOB)", "sized_blob",
         {{"h", 0, 16, 0}, {"i", 0, -1, 0}}},
    };
}

namespace {

std::string Path(const std::string &name) { return engine->path() + "/" + name; }

TEST(sqlite_engine, a_missing_database_fails_and_no_file_is_created) {
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(SelectDatabase(handle, "absent.db"), -1);
    EXPECT_EQ(ErrorText(), "no such database: absent.db");
    struct stat info;
    // A plain sqlite3_open creates a missing file, so a mistyped name could otherwise leave an
    // empty database behind.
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
    // The database has not been chosen and no table x was made; the text shows that the missing
    // database is reported first.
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
    // A leading "./" selects this engine without the "sqlite:" prefix, and the error repeats the
    // path as it was typed.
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
    // One flag for each type code: a field of type 3, in whatever table, sets seen[3]. The range
    // check in the loop keeps other codes from indexing outside the vector, and the comparison
    // afterwards fails unless all six codes turned up.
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
    // Both expected in the table listing and passed to ListFields, just as a caller would use a
    // name it was shown.
    std::string typed;
    std::string field;  // the field listed, or "" when the listing fails
    std::string text;   // the error text then
};

// googletest prints parameters through this overload; without it a failure would show the bytes of
// the struct.
void PrintTo(const CutName &c, std::ostream *os) { *os << c.name; }

// The euro sign takes three bytes in UTF-8, so Euros(40) is 120 bytes long.
std::string Euros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xE2\x82\xAC";
    return text;
}

class CutNameTest : public ::testing::TestWithParam<CutName> {};

TEST_P(CutNameTest, a_listed_cut_name_lists_the_one_table_it_stands_for) {
    const CutName &c = GetParam();
    // The engine is shared by all cases, so each gets its own database; tables left by one case
    // could otherwise make another's cut name ambiguous.
    std::string database = std::string("cut_") + c.name;
    engine->CreateDatabase(database);
    for (const auto &[table, column] : c.tables)
        engine->Execute(database, "CREATE TABLE " + Quoted(table) + " (" + Quoted(column) + " INTEGER)");
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, database.c_str()), 0) << ErrorText();
    EXPECT_TRUE(Contains(FetchNames(ListTables(handle)), c.typed));
    ResultHandle result = ListFields(handle, c.typed.c_str());
    // Whether there was a result is noted before FetchFields is handed it, and the error text is
    // copied before CloseServer, so no later step can change what is compared.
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

// In the second case 98 of the 99 bytes remain after the "n". They hold 32 whole characters, 96
// bytes, and a 33rd would end at byte 100, so the listed name has 97 bytes. In the third case the
// typed name equals one table's full name, which decides it; in the last it equals neither, so two
// candidates remain and the listing fails.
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


// A file from anywhere may hold a schema written to harm whoever opens it:
// viewing a table lists its columns and runs nothing the schema names.
struct HostileSchema {
    const char *name;
    std::string schema;  // made with an application function appfn() at hand
    const char *viewed;
    std::vector<Field> fields;  // empty: viewing fails with `message`
    std::string message;
};

// What listing kPlainTable must give: INTEGER PRIMARY KEY becomes the identity type with the key
// flag, and TEXT a character type without a length.
const std::vector<Field> kPlainFields = {{"id", KORVO_TYPE_IDENT, -1, FLAG_KEY}, {"b", KORVO_TYPE_CHAR, -1, 0}};
const char kPlainTable[] = "CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT);";

// Must stay below kPlainFields: both are initialised at run time in order of definition, and the
// entries here copy it. In the last entry the forged row marks t as a table without rowid (wr is
// 1), yet id must still be listed as KORVO_TYPE_IDENT, which shows that the row was not used.
const HostileSchema kHostileSchemas[] = {
    {"trigger_calling_an_application_function",
     std::string(kPlainTable) + "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT appfn(new.b); END;", "t",
     kPlainFields, ""},
    {"check_and_index_calling_an_application_function",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT CHECK (appfn(b))); CREATE INDEX ti ON t (appfn(b));", "t",
     kPlainFields, ""},
    {"views_calling_unsafe_functions",
     std::string(kPlainTable) + "CREATE VIEW v1 AS SELECT load_extension('/tmp/x') AS x FROM t;"
                                "CREATE VIEW v2 AS SELECT fts3_tokenizer('simple') AS x, appfn(b) FROM t;",
     "t", kPlainFields, ""},
    // What a schema names is trusted no further than SQLite's innocuous
    // functions and tables.
    {"view_over_a_virtual_table",
     "CREATE VIRTUAL TABLE notes USING fts5(body); CREATE VIEW v AS SELECT body FROM notes;", "v", {},
     "unsafe use of virtual table \"notes\""},
    // Objects named like the catalog's table-valued functions stand in for
    // them in any query that names those functions.
    {"view_named_like_the_column_listing",
     std::string(kPlainTable) + "CREATE VIEW pragma_table_info AS SELECT appfn(1) AS name;", "t", kPlainFields, ""},
    {"table_named_like_the_table_listing_with_forged_rows",
     std::string(kPlainTable) +
         "CREATE VIRTUAL TABLE pragma_table_list USING fts5(schema, name, type, ncol, wr, strict);"
         "INSERT INTO pragma_table_list VALUES ('main', 't', 'table', 2, 1, 0);",
     "t", kPlainFields, ""},
};

// Returns its first argument unchanged; called without arguments it sets no result, which SQLite
// takes as NULL.
void Identity(sqlite3_context *context, int count, sqlite3_value **values) {
    if (count > 0) sqlite3_result_value(context, values[0]);
}

// Registers appfn() on this connection only. Once it is closed, the file still names the function,
// but a connection opened later does not know it unless it registers one itself.
void CreateWithFunction(const std::string &path, const std::string &sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The -1 accepts any number of arguments. SQLITE_DETERMINISTIC is needed because SQLite
    // refuses other functions in an index expression, such as the one on appfn(b).
    sqlite3_create_function(db, "appfn", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Identity, nullptr, nullptr);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message was allocated by SQLite and has to go back through its own free function, which
    // accepts null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

class SqliteHostileSchema : public testing::TestWithParam<HostileSchema> {};

TEST_P(SqliteHostileSchema, viewing_lists_the_columns_and_runs_nothing_of_the_schema) {
    const HostileSchema &c = GetParam();
    TempDirectory directory("korvo-hostile");
    std::string path = directory.path() + "/hostile";
    CreateWithFunction(path, c.schema);
    std::string before;
    std::getline(std::ifstream(path, std::ios::binary), before, '\0');

    int handle = ConnectServer(("sqlite:" + directory.path()).c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    ASSERT_EQ(SelectDatabase(handle, "hostile"), 0) << ErrorText();
    // Holds for the failing case too: the view over the virtual table is still listed by name, and
    // only asking for its columns fails.
    EXPECT_TRUE(Contains(FetchNames(ListTables(handle)), c.viewed));
    ResultHandle fields = ListFields(handle, c.viewed);
    if (c.fields.empty()) {
        EXPECT_EQ(fields, nullptr);
        EXPECT_EQ(ErrorText(), c.message);
    } else {
        EXPECT_EQ(FetchFields(fields), c.fields) << ErrorText();
    }
    CloseServer(handle);
    std::string after;
    std::getline(std::ifstream(path, std::ios::binary), after, '\0');
    EXPECT_EQ(after, before);
}

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SqliteHostileSchema, testing::ValuesIn(kHostileSchemas),
                         [](const auto &info) { return std::string(info.param.name); });

// Things in a server directory that are not plain database files.  A
// FIFO, or a link to one, would block an open or a read for good: none
// is waited on, and a link is not followed to whatever it names.
struct OddEntry {
    const char *name;
    // Puts the odd entry into dir, the directory served as the server; outside is a second
    // directory, for what a link points to.
    std::function<void(const std::string &dir, const std::string &outside)> make;
    const char *selected;  // the database then made current
    std::string message;   // its error, or "" when it opens
};

// Both "pipe" cases expect the answer a missing file would get. The link to a database points to a
// valid file, so only the refusal to follow links explains its error. In the last case
// shop-journal is the name SQLite gives the rollback journal of shop, so shop stays in the listing
// but cannot be made current.
const OddEntry kOddEntries[] = {
    {"fifo_in_place_of_a_database",
     [](const std::string &dir, const std::string &) { mkfifo((dir + "/pipe").c_str(), 0600); }, "pipe",
     "no such database: pipe"},
    {"link_to_a_fifo",
     [](const std::string &dir, const std::string &outside) {
         mkfifo((outside + "/pipe").c_str(), 0600);
         symlink((outside + "/pipe").c_str(), (dir + "/pipe").c_str());
     },
     "pipe", "no such database: pipe"},
    {"link_to_a_database",
     [](const std::string &dir, const std::string &outside) {
         ExecuteSqlite(outside + "/elsewhere", "CREATE TABLE secret (x)");
         symlink((outside + "/elsewhere").c_str(), (dir + "/link").c_str());
     },
     "link", "no such database: link"},
    {"fifo_as_the_journal_of_a_database",
     [](const std::string &dir, const std::string &) { mkfifo((dir + "/shop-journal").c_str(), 0600); }, "shop",
     "attempt to write a readonly database"},
};

class SqliteOddEntry : public testing::TestWithParam<OddEntry> {};

TEST_P(SqliteOddEntry, is_never_waited_on_nor_followed) {
    const OddEntry &c = GetParam();
    TempDirectory directory("korvo-odd"), outside("korvo-outside");
    // Present in every case, so the expected listing is always just "shop": the odd entry is left
    // out and the real database stays.
    ExecuteSqlite(directory.path() + "/shop", "CREATE TABLE items (id INTEGER PRIMARY KEY)");
    c.make(directory.path(), outside.path());

    struct Seen {
        std::vector<std::string> databases;
        int selected = -1;
        std::string message;
        std::vector<std::string> tables;
    };
    // Runs on its own thread so that the test can time it. It captures locals by reference, which
    // is sound because the future is declared after the directories and ends the thread before
    // they are destroyed.
    auto steps = std::async(std::launch::async, [&] {
        Seen seen;
        int handle = ConnectServer(("sqlite:" + directory.path()).c_str());
        seen.databases = FetchNames(ListDatabases(handle));
        seen.selected = SelectDatabase(handle, c.selected);
        // Asked for only after a failure, so a text left over from an earlier call is not
        // recorded.
        seen.message = seen.selected < 0 ? ErrorText() : "";
        if (seen.selected == 0) seen.tables = FetchNames(ListTables(handle));
        CloseServer(handle);
        return seen;
    });
    // A blocked step is set free by opening every FIFO's other end, so
    // that the test fails rather than hangs.
    bool blocked = false;
    // The first wait allows 30 seconds. After that it is one second a round, since a step freed
    // from one FIFO may block on the next and need freeing again.
    while (steps.wait_for(std::chrono::seconds(blocked ? 1 : 30)) != std::future_status::ready) {
        blocked = true;
        for (const std::string &fifo : {directory.path() + "/pipe", outside.path() + "/pipe",
                                        directory.path() + "/shop-journal"}) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody is reading it,
            // so this loop cannot block as well. Where a reader is waiting, the open lets it go on
            // and the close gives it end of file.
            int end = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (end >= 0) close(end);
        }
    }
    EXPECT_FALSE(blocked) << "a step waited on a FIFO";
    Seen seen = steps.get();
    EXPECT_EQ(seen.databases, std::vector<std::string>{"shop"});
    EXPECT_EQ(seen.message, c.message);
    EXPECT_EQ(seen.selected, c.message.empty() ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteOddEntry, testing::ValuesIn(kOddEntries),
                         [](const auto &info) { return std::string(info.param.name); });

// Another program commits small transactions all the while, half a
// millisecond apart: each of its commits locks the file for a moment, and
// the listings wait it out.  (Without waiting, most listings fail; a writer
// that never pauses could starve a reader past any bounded wait on a
// loaded machine, which is not what the wait is for.)
int Commits(const std::string &path) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM log", -1, &count, nullptr);
    int commits = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return commits;
}

TEST(sqlite_engine, listings_wait_for_a_writer_committing_small_transactions) {
    TempDirectory directory("korvo-busy");
    std::string path = directory.path() + "/busy";
    ExecuteSqlite(path, "CREATE TABLE log (id INTEGER PRIMARY KEY, note TEXT NOT NULL);"
                        "CREATE TABLE other (a VARCHAR(10), b REAL)");
    // The child opens its own connection after the fork, because an SQLite connection must not be
    // carried across one. It never leaves its loop, so it cannot return into googletest and run
    // the remaining tests a second time.
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_busy_timeout(db, 10000);
        // Without syncing to disk a commit is short, so the pause of 500 microseconds largely sets
        // the pace.
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        for (;;) {
            sqlite3_exec(db, "INSERT INTO log (note) VALUES ('a small transaction')", nullptr, nullptr, nullptr);
            usleep(500);
        }
    }
    while (Commits(path) == 0) usleep(1000);
    // Taken once the first commit has been seen, so the writer is known to be at work before the
    // listings start.
    int before = Commits(path);

    const std::vector<std::string> tables = {"log", "other"};
    const std::vector<Field> logFields = {{"id", KORVO_TYPE_IDENT, -1, FLAG_KEY},
                                          {"note", KORVO_TYPE_CHAR, -1, FLAG_NOT_NULL}};
    int handle = ConnectServer(("sqlite:" + directory.path()).c_str());
    // EXPECT rather than ASSERT from here on: leaving the test early would skip the kill below and
    // leave the writer running.
    EXPECT_EQ(SelectDatabase(handle, "busy"), 0) << ErrorText();
    int failed = 0;
    const int rounds = 300;
    // Two listings a round make 600 in all. A listing counts as failed when it differs in content
    // or order, not only when it is empty.
    for (int round = 0; round < rounds; ++round) {
        if (FetchNames(ListTables(handle)) != tables) ++failed;
        if (FetchFields(ListFields(handle, "log")) != logFields) ++failed;
    }
    CloseServer(handle);
    // Counted while the writer still runs: one killed in the middle of a commit may leave a
    // journal that a read-only connection cannot roll back.
    int after = Commits(path);
    kill(writer, SIGKILL);
    // Reaps the child, so it is certainly gone before the temporary directory is destroyed.
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(failed, 0) << "of " << 2 * rounds << " listings; the last text: " << ErrorText();
    EXPECT_GT(after, before) << "the writer committed during the listings";
}

// Databases in WAL mode are viewed without a file made or left in their
// folder, also where the viewer may not write the folder.
struct WalCase {
    const char *name;
    bool unwritableFolder;  // viewed as another user, in a folder of 0555
    bool walLeft;           // a WAL with a table not yet checkpointed, and no shared memory file
    std::vector<std::string> tables;
};

const WalCase kWalCases[] = {
    {"writable_folder", false, false, {"t"}},
    {"folder_the_viewer_cannot_write", true, false, {"t"}},
    // SQLite reads a WAL only through its shared memory file, which it
    // cannot make here: the database is viewed as its last checkpoint left
    // it, without the table only the WAL holds.
    {"folder_the_viewer_cannot_write_with_a_wal_left_is_viewed_as_checkpointed", true, true, {"t"}},
};

class SqliteWal : public testing::TestWithParam<WalCase> {};

void RunOn(sqlite3 *db, const char *sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK); }

TEST_P(SqliteWal, is_viewed_and_the_folder_stays_as_it_was) {
    const WalCase &c = GetParam();
    if (c.unwritableFolder && geteuid() != 0) GTEST_SKIP() << "needs a second user";
    TempDirectory directory("korvo-wal"), source("korvo-wal-source");
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open((source.path() + "/db").c_str(), &writer), SQLITE_OK);
    RunOn(writer, "PRAGMA journal_mode = WAL; CREATE TABLE t (a INTEGER); PRAGMA wal_checkpoint(TRUNCATE)");
    auto copy = [&](const char *suffix) {
        std::ifstream in(source.path() + "/db" + suffix, std::ios::binary);
        std::ofstream(directory.path() + "/db" + suffix, std::ios::binary) << in.rdbuf();
    };
    if (c.walLeft) {
        RunOn(writer, "PRAGMA wal_autocheckpoint = 0; CREATE TABLE u (b TEXT)");
        copy("-wal");
    }
    copy("");  // while the writer holds it: as a writer that was killed leaves it
    sqlite3_close(writer);
    chmod((directory.path() + "/db").c_str(), 0644);
    if (c.unwritableFolder) chmod(directory.path().c_str(), 0555);
    std::vector<std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(directory.path()))
        before.push_back(entry.path().filename().string());
    std::sort(before.begin(), before.end());

    // In a child, which may give up root.
    int seen[2];
    ASSERT_EQ(pipe(seen), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (c.unwritableFolder && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string text;
        int handle = ConnectServer(("sqlite:" + directory.path()).c_str());
        if (handle < 0 || SelectDatabase(handle, "db") != 0) {
            text = "!" + ErrorText();
        } else {
            std::vector<std::string> names = FetchNames(ListTables(handle));
            std::sort(names.begin(), names.end());
            for (const std::string &name : names) text += name + "\n";
            if (!ErrorText().empty()) text += "!" + ErrorText();
            CloseServer(handle);
        }
        ssize_t written = write(seen[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(seen[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(seen[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(seen[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod(directory.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string expected;
    for (const std::string &table : c.tables) expected += table + "\n";
    EXPECT_EQ(text, expected);
    std::vector<std::string> after;
    for (const auto &entry : std::filesystem::directory_iterator(directory.path()))
        after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteWal, testing::ValuesIn(kWalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Schemas that SQLite reads by recursion, as deep as the file asks.  The
// library is called from a thread with a small stack, as a program's
// worker thread may be: SQLite's recursion must not run on it.
struct DeepSchema {
    const char *name;
    std::function<std::string()> sql;
    const char *viewed;
    std::string firstField;  // "": viewing fails with `message`
    std::string message;
};

// In one transaction: one each would sync the file 15,000 times.
std::string ViewChain(int views) {
    std::string sql = "BEGIN; CREATE TABLE d_0 (a INTEGER);";
    for (int i = 1; i <= views; ++i)
        sql += "CREATE VIEW d_" + std::to_string(i) + " AS SELECT a FROM d_" + std::to_string(i - 1) + ";";
    return sql + "COMMIT;";
}

std::string NestedSubqueries(int depth) {
    std::string select = "SELECT a FROM t";
    for (int i = 0; i < depth; ++i) select = "SELECT a FROM (" + select + ")";
    return "CREATE TABLE t (a INTEGER); CREATE VIEW v AS " + select + ";";
}

std::string GeneratedColumns(int columns) {
    std::string sql = "CREATE TABLE g (c0 INTEGER";
    for (int i = 1; i <= columns; ++i)
        sql += ", c" + std::to_string(i) + " INTEGER AS (c" + std::to_string(i - 1) + " + 1)";
    return sql + ");";
}

const DeepSchema kDeepSchemas[] = {
    {"chain_of_views_viewed_at_its_end", [] { return ViewChain(1500); }, "d_1500", "a", ""},
    {"chain_of_views_and_a_plain_table_viewed", [] { return ViewChain(1500); }, "d_0", "a", ""},
    {"view_of_nested_subqueries", [] { return NestedSubqueries(12); }, "v", "a", ""},
    {"chain_of_generated_columns", [] { return GeneratedColumns(1999); }, "g", "c0", ""},
    // 15,000 views took SQLite 116 s to expand: refused at once.
    {"chain_of_15000_views_viewed_at_its_end", [] { return ViewChain(15000); }, "d_15000", "",
     "the view d_15000 ends a chain of 15000 views, more than the 4000 that are followed"},
    {"chain_of_4001_views_viewed_at_its_end", [] { return ViewChain(4001); }, "d_4001", "",
     "the view d_4001 ends a chain of 4001 views, more than the 4000 that are followed"},
    // Only the chain below the viewed view counts.
    {"chain_of_4001_views_viewed_past_its_middle", [] { return ViewChain(4001); }, "d_2000", "a", ""},
};

class SqliteDeepSchema : public testing::TestWithParam<DeepSchema> {};

// What the child saw: the first field's name, or "!" and the error text.
std::string ViewOnSmallStack(const std::string &directory, const std::string &table) {
    struct Call {
        std::string directory, table, seen;
    } call{directory, table, ""};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    auto body = [](void *argument) -> void * {
        auto &c = *static_cast<Call *>(argument);
        int handle = ConnectServer(("sqlite:" + c.directory).c_str());
        if (handle < 0 || SelectDatabase(handle, "deep") != 0) {
            c.seen = "!" + ErrorText();
            return nullptr;
        }
        std::vector<Field> fields = FetchFields(ListFields(handle, c.table.c_str()));
        c.seen = fields.empty() ? "!" + ErrorText() : fields[0].name;
        CloseServer(handle);
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, body, &call) != 0) return "no thread";
    pthread_join(thread, nullptr);
    return call.seen;
}

TEST_P(SqliteDeepSchema, is_read_or_refused_without_a_crash) {
    const DeepSchema &c = GetParam();
    TempDirectory directory("korvo-deep");
    ExecuteSqlite(directory.path() + "/deep", c.sql());
    // In a child, so that a crash fails this case alone.
    int seen[2];
    ASSERT_EQ(pipe(seen), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string text = ViewOnSmallStack(directory.path(), c.viewed);
        ssize_t written = write(seen[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(seen[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(seen[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(seen[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the viewer died of signal " << WTERMSIG(status);
    EXPECT_EQ(text, c.firstField.empty() ? "!" + c.message : c.firstField);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqliteDeepSchema, testing::ValuesIn(kDeepSchemas),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace korvo_test

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // googletest takes ownership of the environment and deletes it, so it must come from new. It
    // has to be registered before RUN_ALL_TESTS, which calls its SetUp.
    testing::AddGlobalTestEnvironment(new korvo_test::SqliteEnvironment);
    return RUN_ALL_TESTS();
}
