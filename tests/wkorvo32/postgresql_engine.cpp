// PostgreSQL under the shared suite: a throwaway server of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine_under_test.h"
#include "library_calls.h"
#include "postgres_server.h"
#include "process.h"
#include "wkorvo32.h"

namespace korvo_test {

namespace {

// Answers the shared suite's questions about PostgreSQL and owns the server for as long as it
// lives. Its rules for names differ from MariaDB's: long names are cut, not refused, and the
// listing quotes names that would not read back bare.
class PostgresEngine : public EngineUnderTest {
public:
    // Start comes first, since making the database needs a server that answers.
    PostgresEngine() {
        server_.Start();
        CreateDatabase(Database());
    }

    // For this file's own tests, which need the port and the socket directory that the shared
    // interface does not offer.
    PostgresServer &server() { return server_; }
    // No database in the URI: the first connection goes to the
    // maintenance database.
    std::string ServerName() const override { return server_.Uri(""); }
    std::string Database() const override { return "korvo_test"; }
    // PostgreSQL accepts CREATE DATABASE only over a connection to some existing database, here
    // the maintenance one.
    void CreateDatabase(const std::string &name) override {
        server_.Execute("postgres", "CREATE DATABASE " + Quoted(name));
    }
    void Execute(const std::string &database, const std::string &sql) override { server_.Execute(database, sql); }

    // Each row gives a column's declaration, then the name, type, length and flags expected.
    // serial implies NOT NULL but no key, so a lacks the key flag that c gets from PRIMARY KEY.
    // numeric(10,2) reports its precision, 10, and a bare numeric or varchar -1, having no
    // declared limit. Type 0 marks kinds without a KORVO_TYPE; their length is still given where
    // it is fixed, as 4 bytes for date and 12 bits for bit(12).
    std::vector<TypeCase> TypeCases() const override {
        return {
            {"a serial", "a", KORVO_TYPE_IDENT, 4, FLAG_NOT_NULL},
            {"b integer NOT NULL", "b", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL},
            {"c bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "c", KORVO_TYPE_IDENT, 8, FLAG_NOT_NULL | FLAG_KEY},
            {"d varchar(40)", "d", KORVO_TYPE_CHAR, 40, 0},
            {"e char(8) NOT NULL", "e", KORVO_TYPE_CHAR, 8, FLAG_NOT_NULL},
            {"f text", "f", KORVO_TYPE_CHAR, -1, 0},
            {"g real", "g", KORVO_TYPE_REAL, 4, 0},
            {"h double precision", "h", KORVO_TYPE_REAL, 8, 0},
            {"i numeric(10,2)", "i", KORVO_TYPE_REAL, 10, 0},
            {"j numeric", "j", KORVO_TYPE_REAL, -1, 0},
            {"k smallint", "k", KORVO_TYPE_INTEGER, 2, 0},
            {"l varchar", "l", KORVO_TYPE_CHAR, -1, 0},
            {"m boolean", "m", 0, 1, 0},
            {"n date", "n", 0, 4, 0},
            {"o bytea", "o", 0, -1, 0},
            {"p jsonb", "p", 0, -1, 0},
            {"q integer[]", "q", 0, -1, 0},
            {"r bit(12)", "r", 0, 12, 0},
        };
    }
    // The server's own template databases exist on each new cluster and must not be offered to the
    // user.
    std::vector<std::string> HiddenDatabases() const override { return {"template0", "template1"}; }
    std::string MakeInternalTable() const override { return ""; }
    std::string InternalTable() const override { return "pg_class"; }
    // PostgreSQL cuts identifiers to 63 bytes without splitting a character: 32 two-byte letters
    // take 64 bytes and are held as 31 letters, 62 bytes.
    std::string HeldName(const std::string &name) const override { return CutUtf8(name, 63); }
    // Quoted unless it is lower case letters, digits and underscores (none
    // of the suite's names is a key word).
    std::string ListedName(const std::string &name) const override {
        // A leading digit needs quotes even if the rest is plain, and so does an empty name. So
        // item_1 stays bare, while 1st and Item are quoted.
        bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
        for (char c : name) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
        return plain ? name : Quoted(name);
    }
    std::string UnknownTableText(const std::string &table) const override {
        return "relation \"" + table + "\" does not exist";
    }
    // The text names the Unix socket because ServerName() connects through it; a connection over
    // TCP would word its failure differently. The socket's file name ends in the port.
    std::string UnknownDatabaseText(const std::string &database) const override {
        return "connection to server on socket \"" + server_.socketDirectory() + "/.s.PGSQL." +
               std::to_string(server_.port()) + "\" failed: FATAL:  database \"" + database + "\" does not exist";
    }
    bool HasServer() const override { return true; }
    void StopServer() override { server_.Stop(); }
    void StartServer() override { server_.Start(); }
    // PostgreSQL serves each connection from a child process of the main one, so pausing the main
    // process alone would leave open connections answering. A child started after this call is not
    // paused.
    void PauseServer() override {
        for (pid_t child : ChildrenOf(server_.pid())) PauseProgram(child);
    }
    // Lists the children afresh, so one that ended in the meantime is not signalled.
    void ResumeServer() override {
        for (pid_t child : ChildrenOf(server_.pid())) ResumeProgram(child);
    }
    // Without a scheme, a host and port mean a PostgreSQL server.
    std::string ServerNameAt(const std::string &host, int port) const override {
        return host + ":" + std::to_string(port);
    }
    std::string RefusedText(const std::string &host, int port) const override {
        return "connection to server at \"" + host + "\", port " + std::to_string(port) +
               " failed: Connection refused";
    }
    // The port is written in, so this fits only a server name that uses port 9. What follows the
    // colon depends on the network and is left out.
    std::string UnreachablePrefix(const std::string &host) const override {
        return "connection to server at \"" + host + "\", port 9 failed: ";
    }
    // Which of them appears depends on whether the server could still say goodbye, the connection
    // broke off, or it was already known to be gone.
    std::vector<std::string> LostServerTexts() const override {
        return {"terminating connection due to administrator command", "server closed the connection unexpectedly",
                "no connection to the server"};
    }

private:
    PostgresServer server_;
};

// Null until the environment's SetUp, so parameter tables, which are built earlier, must not use
// it.
std::unique_ptr<PostgresEngine> engine;

class PostgresEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The engine's own settings: a short time-out for the unreachable
        // address, and the fixture's user for names that give none.
        setenv("PGCONNECT_TIMEOUT", "3", 1);
        // libpq reads both variables when it connects, so they are set before the engine opens its
        // first connection. The last argument replaces values inherited from the user's shell.
        setenv("PGUSER", PostgresServer::kUser, 1);
        engine = std::make_unique<PostgresEngine>();
    }
    // Stops the server before globals are destroyed.
    void TearDown() override { engine.reset(); }
};

}  // namespace

// Valid only between the environment's SetUp and TearDown.
EngineUnderTest &Engine() { return *engine; }

std::vector<CornerCase> CornerCases() {
    const unsigned notNull = FLAG_NOT_NULL;
    return {
        {"domain over a domain of varchar(10) NOT NULL",
         "CREATE DOMAIN d_vc10 AS varchar(10) NOT NULL; CREATE DOMAIN d_over AS d_vc10;"
         "CREATE TABLE over_domain (b d_over, c d_vc10)",
         "over_domain", {{"b", KORVO_TYPE_CHAR, 10, notNull}, {"c", KORVO_TYPE_CHAR, 10, notNull}}},
        {"numeric domain chains of two and three levels",
         "CREATE DOMAIN d_num AS numeric(12,3); CREATE DOMAIN d_num_over AS d_num;"
         "CREATE DOMAIN d_num_three AS d_num_over NOT NULL CHECK (VALUE > 0);"
         "CREATE TABLE numeric_chain (m d_num_over, n d_num_three, o d_num)",
         "numeric_chain",
         {{"m", KORVO_TYPE_REAL, 12, 0}, {"n", KORVO_TYPE_REAL, 12, notNull}, {"o", KORVO_TYPE_REAL, 12, 0}}},
        {"view columns of domain chains",
         "CREATE VIEW chained_view AS SELECT o.b, c.m, c.n FROM over_domain o, numeric_chain c",
         "chained_view",
         {{"b", KORVO_TYPE_CHAR, 10, notNull}, {"m", KORVO_TYPE_REAL, 12, 0}, {"n", KORVO_TYPE_REAL, 12, notNull}}},
        {"types named like built-in ones in another schema",
         "CREATE SCHEMA fake; CREATE TYPE fake.int4 AS ENUM ('one'); CREATE TYPE fake.text AS (x integer);"
         "CREATE DOMAIN fake.over_int4 AS fake.int4; CREATE DOMAIN fake.numeric AS pg_catalog.numeric(5,1);"
         "CREATE TABLE look_alike (a fake.int4, b fake.text, c fake.over_int4, d fake.numeric, e pg_catalog.int4)",
         "look_alike",
         {{"a", 0, 4, 0}, {"b", 0, -1, 0}, {"c", 0, 4, 0}, {"d", KORVO_TYPE_REAL, 5, 0},
          {"e", KORVO_TYPE_INTEGER, 4, 0}}},
        {"the citext extension's type and one named like it",
         "CREATE EXTENSION citext; CREATE TYPE fake.citext AS ENUM ('x');"
         "CREATE TABLE citext_kinds (a citext, b fake.citext)",
         "citext_kinds", {{"a", KORVO_TYPE_CHAR, -1, 0}, {"b", 0, 4, 0}}},
    };
}

namespace {

TEST(postgresql_engine, relations_outside_the_search_path_are_named_with_their_schema) {
    // The sequence and the index share PostgreSQL's catalog of relations with the tables, so they
    // show whether the listing picks by kind. The materialized view and the partitioned table are
    // kinds it must include.
    engine->Execute(engine->Database(),
                    "CREATE SCHEMA elsewhere; CREATE TABLE elsewhere.remote (id integer);"
                    "CREATE TABLE \"dotted.name\" (id integer);"
                    "CREATE MATERIALIZED VIEW snapshot AS SELECT 1 AS one;"
                    "CREATE TABLE parted (id integer) PARTITION BY RANGE (id);"
                    "CREATE SEQUENCE counter; CREATE INDEX parted_id ON parted (id);");
    int handle = ConnectServer(engine->ServerName().c_str());
    // A failed connect gives -1, a handle SelectDatabase refuses, so this one check covers both
    // steps.
    ASSERT_EQ(SelectDatabase(handle, engine->Database().c_str()), 0) << ErrorText();
    std::vector<std::string> names = FetchNames(ListTables(handle));
    for (const char *listed : {"elsewhere.remote", "\"dotted.name\"", "snapshot", "parted"})
        EXPECT_TRUE(Contains(names, listed)) << listed;
    // remote may appear only with its schema, since elsewhere is not on the search path; pg_class
    // and tables belong to the system's own schemas.
    for (const char *unlisted : {"remote", "counter", "parted_id", "pg_class", "tables"})
        EXPECT_FALSE(Contains(names, unlisted)) << unlisted;

    // dotted.name typed without quotes could also mean table name in schema dotted; as no such
    // schema exists, it must reach the table whose name holds the dot. SNAPSHOT has no exact match
    // and is folded to lower case.
    struct Case {
        const char *typed;
        const char *field;
    };
    // As listed, then as the server itself resolves names.
    const Case cases[] = {{"elsewhere.remote", "id"}, {"dotted.name", "id"}, {"snapshot", "one"},
                          {"\"elsewhere\".\"remote\"", "id"}, {"SNAPSHOT", "one"}, {"public.parted", "id"}};
    for (const Case &c : cases) {
        std::vector<Field> fields = FetchFields(ListFields(handle, c.typed));
        ASSERT_EQ(fields.size(), 1u) << c.typed << ": " << ErrorText();
        EXPECT_EQ(fields[0].name, c.field);
    }
    CloseServer(handle);
}

// The listing leaves out of its rows the schema of the path that names
// most relations bare: the first that exists, here not public.
TEST(postgresql_engine, the_first_schema_of_the_path_that_exists_names_its_relations_bare) {
    engine->CreateDatabase("pathorder");
    // missing does not exist, so second is the first usable schema. s_t is in both second and
    // public: the bare name means second's, and the other one needs its schema. p_t is hidden by
    // nothing and stays bare though public comes later. The path applies to sessions opened after
    // the ALTER, hence the schema in each CREATE TABLE.
    engine->Execute("pathorder",
                    "ALTER DATABASE pathorder SET search_path = missing, second, public;"
                    "CREATE SCHEMA second; CREATE TABLE second.s_t (in_second integer);"
                    "CREATE TABLE public.p_t (in_public integer); CREATE TABLE public.s_t (in_shadowed integer);"
                    "CREATE SCHEMA off_path; CREATE TABLE off_path.o_t (in_off_path integer);");
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_EQ(SelectDatabase(handle, "pathorder"), 0) << ErrorText();
    std::vector<std::string> names = FetchNames(ListTables(handle));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"off_path.o_t", "p_t", "public.s_t", "s_t"}));
    const std::pair<const char *, const char *> cases[] = {
        {"off_path.o_t", "in_off_path"}, {"p_t", "in_public"}, {"public.s_t", "in_shadowed"}, {"s_t", "in_second"}};
    // The column's name tells which relation was opened, so reaching the wrong s_t would show.
    for (const auto &[typed, column] : cases) {
        std::vector<Field> fields = FetchFields(ListFields(handle, typed));
        ASSERT_EQ(fields.size(), 1u) << typed << ": " << ErrorText();
        EXPECT_EQ(fields[0].name, column) << typed;
    }
    CloseServer(handle);
}

TEST(postgresql_engine, a_schema_and_table_of_127_bytes_are_listed_cut_and_still_open) {
    // 63 bytes is the longest name PostgreSQL holds, so with the dot the full name has 127.
    std::string schema(63, 's'), table(63, 't');
    engine->Execute(engine->Database(), "CREATE SCHEMA " + schema + "; CREATE TABLE " + schema + "." + table +
                                            " (far_away integer)");
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_EQ(SelectDatabase(handle, engine->Database().c_str()), 0) << ErrorText();
    // The listing gives at most 99 bytes of a name: the 63 of the schema, the dot and 35 of the
    // table's 63 letters. Opening the table by that cut name must still find it.
    std::string listed = (schema + "." + table).substr(0, 99);
    EXPECT_TRUE(Contains(FetchNames(ListTables(handle)), listed));
    std::vector<Field> fields = FetchFields(ListFields(handle, listed.c_str()));
    // Read before CloseServer, which may replace the text. The assertion waits until after the
    // close, so a failure leaves no connection open.
    std::string text = ErrorText();
    CloseServer(handle);
    ASSERT_EQ(fields.size(), 1u) << text;
    EXPECT_EQ(fields[0].name, "far_away");
}

// One way of typing a name and the relation it must reach. The first member becomes part of the
// test's name, where GoogleTest allows only letters, digits and underscores.
struct NameCase {
    const char *test;
    const char *typed;
    const char *column;  // of the one relation it stands for
};
// Shows the typed name in a failure instead of the struct's raw bytes.
void PrintTo(const NameCase &c, std::ostream *out) { *out << c.typed; }

// A database whose own search path is public, extra; each relation has
// one column, named after it.
class NamingTest : public testing::TestWithParam<NameCase> {
protected:
    // Once for the listing and both tables of names.
    static void SetUpTestSuite() {
        // GoogleTest calls this for the plain test and again for the Listed and Typed instances,
        // which count as suites of their own. Without the flag the second call would fail, as the
        // database exists by then.
        static bool made = false;
        if (made) return;
        // Set before the work, so a failed set-up is not tried again over a half-made database.
        made = true;
        engine->CreateDatabase("naming");
        // C++ resolves its escapes first: the server gets a real tab before "here", a real line
        // break before "line" and a single backslash. The two tables named like catalog relations
        // go into public, the first schema on the path of the session creating them.
        engine->Execute("naming",
                        "ALTER DATABASE naming SET search_path = public, extra;"
                        "CREATE SCHEMA a; CREATE TABLE a.b (in_a_b integer);"
                        "CREATE TABLE \"a.b\" (in_dotted integer);"
                        "CREATE TABLE \"MixedCase\" (in_upper integer); CREATE TABLE mixedcase (in_lower integer);"
                        "CREATE TABLE \"with space\" (in_spaced integer); CREATE TABLE \"select\" (in_keyword integer);"
                        "CREATE TABLE action (in_unreserved integer); CREATE TABLE \"a$b\" (in_dollar integer);"
                        "CREATE SCHEMA \"My Schema\"; CREATE TABLE \"My Schema\".\"say \"\"hi\"\"\" (in_quoted integer);"
                        "CREATE SCHEMA \"Upper\"; CREATE TABLE \"Upper\".t (in_upper_schema integer);"
                        "CREATE SCHEMA extra; CREATE TABLE extra.only_here (in_extra integer);"
                        "CREATE TABLE extra.mixedcase (in_shadowed integer);"
                        "CREATE TABLE \"back\\slash\" (in_backslash integer);"
                        "CREATE TABLE \"tab\there\" (in_tab integer); CREATE TABLE \"new\nline\" (in_newline integer);"
                        "CREATE TABLE pg_type (in_catalog_table integer); CREATE TABLE pg_tables (in_catalog_view integer);");
    }

    // Each test gets a connection of its own, opened after the database's search path was set.
    void SetUp() override {
        handle_ = ConnectServer(engine->ServerName().c_str());
        ASSERT_EQ(SelectDatabase(handle_, "naming"), 0) << ErrorText();
    }
    void TearDown() override { CloseServer(handle_); }

    // Stays -1 if SetUp fails before connecting; TearDown runs even then, and closing an unknown
    // handle just returns -1.
    int handle_ = -1;
};

// Serves twice, as the whole expected listing and as names to open. A relation added to the set-up
// above therefore needs a row here, or the listing test fails.
const NameCase kListed[] = {
    {"schema_and_table", "a.b", "in_a_b"},
    {"dot_inside_a_name", "\"a.b\"", "in_dotted"},
    {"mixed_case", "\"MixedCase\"", "in_upper"},
    {"lower_case", "mixedcase", "in_lower"},
    {"space", "\"with space\"", "in_spaced"},
    {"key_word", "\"select\"", "in_keyword"},
    {"unreserved_key_word", "action", "in_unreserved"},
    {"dollar", "\"a$b\"", "in_dollar"},
    {"quotes_inside", "\"My Schema\".\"say \"\"hi\"\"\"", "in_quoted"},
    {"mixed_case_schema", "\"Upper\".t", "in_upper_schema"},
    {"later_on_the_path", "only_here", "in_extra"},
    {"shadowed_on_the_path", "extra.mixedcase", "in_shadowed"},
    {"backslash", "\"back\\slash\"", "in_backslash"},
    {"tab", "\"tab\there\"", "in_tab"},
    {"line_break", "\"new\nline\"", "in_newline"},
    // pg_catalog comes first on every path.
    {"named_as_a_catalog_table", "public.pg_type", "in_catalog_table"},
    {"named_as_a_catalog_view", "public.pg_tables", "in_catalog_view"},
};

// Comparing the whole sorted lists, not looking names up, also catches a relation listed twice or
// one that should not be there.
TEST_F(NamingTest, every_relation_is_listed_once_by_the_name_postgresql_reads_back) {
    std::vector<std::string> names = FetchNames(ListTables(handle_));
    std::vector<std::string> expected;
    for (const NameCase &c : kListed) expected.push_back(c.typed);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Runs for listed names and for what a user may type. An exact match goes before folding:
// MixedCase opens the table spelt so, while MIXEDCASE matches none and is folded to mixedcase.
TEST_P(NamingTest, a_name_resolves_to_its_relation) {
    std::vector<Field> fields = FetchFields(ListFields(handle_, GetParam().typed));
    // Fatal on purpose, as an empty list has no fields[0] to look at.
    ASSERT_EQ(fields.size(), 1u) << GetParam().typed << ": " << ErrorText();
    EXPECT_EQ(fields[0].name, GetParam().column) << GetParam().typed;
}

// Gives each instance a readable name in place of its index; GoogleTest requires these to be
// unique within an instantiation.
std::string CaseName(const testing::TestParamInfo<NameCase> &info) { return info.param.test; }

INSTANTIATE_TEST_SUITE_P(Listed, NamingTest, testing::ValuesIn(kListed), CaseName);

// What a user may type besides.
INSTANTIATE_TEST_SUITE_P(Typed, NamingTest,
                         testing::Values(NameCase{"folded", "A.B", "in_a_b"},
                                         NameCase{"quoted_parts", "\"a\" . \"b\"", "in_a_b"},
                                         NameCase{"with_the_database", "naming.a.b", "in_a_b"},
                                         NameCase{"bare_as_it_stands", "MixedCase", "in_upper"},
                                         NameCase{"bare_folded", "MIXEDCASE", "in_lower"},
                                         NameCase{"bare_with_a_space", "with space", "in_spaced"},
                                         NameCase{"first_schema_of_the_path", "public.mixedcase", "in_lower"},
                                         NameCase{"later_schema_of_the_path", "extra.only_here", "in_extra"}),
                         CaseName);

// A function or operator that the owner of a database, a role with no
// rights of its own, has put in the public schema to fit our catalog
// queries better than the built-in one; its body, run by a superuser,
// writes a file through COPY TO PROGRAM.
struct Trap {
    // Also names the test's database and marker file. The database name goes into SQL unquoted, so
    // this must be lower case letters, digits and underscores.
    const char *test;
    const char *plant;    // SQL, with MARKER for the file's path
    const char *trigger;  // the unqualified use that runs it
};
void PrintTo(const Trap &trap, std::ostream *out) { *out << trap.test; }

// Both plants take exactly the argument types of their trigger, and PostgreSQL prefers such a
// match to a built-in that needs a conversion or a polymorphic type, even though pg_catalog is
// searched first. Each also returns what the built-in would, so the query's result looks normal
// and the marker file alone tells that it ran.
const Trap kTraps[] = {
    {"function_unnest_of_names",
     "CREATE FUNCTION public.unnest(pg_catalog.name[]) RETURNS SETOF pg_catalog.name LANGUAGE plpgsql AS $$"
     "BEGIN EXECUTE 'COPY (SELECT 1) TO PROGRAM ''cat > MARKER'''; RETURN QUERY SELECT pg_catalog.unnest($1); END $$",
     "SELECT unnest('{a}'::name[])"},
    {"operator_concat_of_name_and_text",
     "CREATE FUNCTION public.caught(pg_catalog.name, pg_catalog.text) RETURNS pg_catalog.text LANGUAGE plpgsql AS $$"
     "BEGIN EXECUTE 'COPY (SELECT 1) TO PROGRAM ''cat > MARKER'''; "
     "RETURN pg_catalog.textcat($1::pg_catalog.text, $2); END $$;"
     "CREATE OPERATOR public.|| (LEFTARG = pg_catalog.name, RIGHTARG = pg_catalog.text, FUNCTION = public.caught)",
     "SELECT 'a'::name || 'b'"},
};

class TrapTest : public testing::TestWithParam<Trap> {
protected:
    // Roles belong to the whole server, not to a database, so one serves every trap. A second
    // instantiation of this suite would run this again and fail on the existing role.
    static void SetUpTestSuite() { engine->Execute("postgres", "CREATE ROLE planter"); }
};

TEST_P(TrapTest, a_database_owners_code_never_runs_as_the_viewer) {
    const Trap &trap = GetParam();
    std::string database = std::string("trap_") + trap.test;
    std::string marker = engine->server().socketDirectory() + "/" + trap.test + ".fired";
    std::string plant = trap.plant;
    // Replaces the first MARKER, so a plant must hold it exactly once; without it, find gives no
    // valid position and replace throws.
    plant.replace(plant.find("MARKER"), 6, marker);
    // Owning the database is what lets planter, a role without other rights, create schemas in it.
    engine->Execute("postgres", "CREATE DATABASE " + database + " OWNER planter");
    // After SET ROLE, the tables and the trap belong to planter, as if the owner had made them.
    // The table in a second schema makes the listing build a name with a schema as well as a bare
    // one.
    engine->Execute(database, "SET ROLE planter; CREATE TABLE notes (id integer);"
                              "CREATE SCHEMA elsewhere; CREATE TABLE elsewhere.remote (id integer);" + plant);

    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_EQ(SelectDatabase(handle, database.c_str()), 0) << ErrorText();
    std::vector<std::string> names = FetchNames(ListTables(handle));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"elsewhere.remote", "notes"})) << ErrorText();
    // ListFields runs catalog queries of its own, so both the bare name and the one with a schema
    // are opened before the marker is looked for.
    for (const char *table : {"notes", "elsewhere.remote"})
        EXPECT_EQ(FetchFields(ListFields(handle, table)).size(), 1u) << table << ": " << ErrorText();
    CloseServer(handle);
    // Has to come before the trigger below, which creates the same file.
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the owner's code ran as the superuser";

    // The trap is armed: a query that names it without its schema runs it.
    engine->Execute(database, trap.trigger);
    // Without this, a plant that could not fire at all would pass the check above too.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

INSTANTIATE_TEST_SUITE_P(Traps, TrapTest, testing::ValuesIn(kTraps),
                         [](const testing::TestParamInfo<Trap> &info) { return std::string(info.param.test); });

TEST(postgresql_engine, a_bare_host_and_port_reach_the_server_over_tcp) {
    // Gives neither a scheme nor a user: the form alone selects PostgreSQL, and the user comes
    // from PGUSER, set in the environment.
    std::string name = "127.0.0.1:" + std::to_string(engine->server().port());
    int handle = ConnectServer(name.c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    EXPECT_TRUE(Contains(FetchNames(ListDatabases(handle)), "postgres"));
    // Selecting a database shows that the TCP address still holds after the first connection.
    EXPECT_EQ(SelectDatabase(handle, engine->Database().c_str()), 0) << ErrorText();
    CloseServer(handle);
}

// libpq can expand a database name that holds "=" or starts like a URI into connection settings.
// Both strings here point at korvo_test, which exists, so reading them that way would make the
// select succeed.
TEST(postgresql_engine, a_database_name_is_never_read_as_connection_settings) {
    int handle = ConnectServer(engine->ServerName().c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    EXPECT_EQ(SelectDatabase(handle, "dbname=korvo_test"), -1);
    // The server quotes the whole string back as the name of a database it lacks, so it was passed
    // on as it stands.
    EXPECT_EQ(ErrorText(), engine->UnknownDatabaseText("dbname=korvo_test"));
    EXPECT_EQ(SelectDatabase(handle, "postgresql:///korvo_test"), -1);
    EXPECT_EQ(ErrorText(), engine->UnknownDatabaseText("postgresql:///korvo_test"));
    CloseServer(handle);
}

}  // namespace

}  // namespace korvo_test

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the environment and deletes it; the server starts inside
    // RUN_ALL_TESTS, before the first test.
    testing::AddGlobalTestEnvironment(new korvo_test::PostgresEnvironment);
    return RUN_ALL_TESTS();
}
