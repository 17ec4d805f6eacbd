// The ODBC engine's Windows path: WKORVO32.DLL, linked with ODBC32, under
// Wine, whose ODBC32 hands every call to the host's driver manager
// (unixODBC), and so to the drivers the Linux suite uses: psqlODBC,
// MariaDB Connector/ODBC and SQLite ODBC.  The 64-bit test build runs,
// under wine64: unixODBC and those drivers are the host's 64-bit ones.
// One client program, built from one source for both systems, prints
// what the library lists (databases, a database's tables, a table's
// fields); the Windows build's lines must be the Linux build's.
//
// What this cannot show: the driver's own dialog for a missing login.
// The program passes its active window, but these drivers run on the host
// and none of them prompts there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "case_name.h"
#include "mariadb_server.h"
#include "postgres_server.h"
#include "scratch_directory.h"
#include "sqlite_files.h"
#include "wine_session.h"

namespace {

std::unique_ptr<WineSession> session;
WineSession::Outcome started;
std::string startFailure;

korvo_test::PostgresServer *postgres;
korvo_test::MariadbServer *mariadb;
std::unique_ptr<korvo_test::TempDirectory> scratch;
std::string setupFailure;

// What a command printed on its standard output, without carriage
// returns (the Windows program's text mode adds them).
std::string Output(const std::string &command) {
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        for (size_t i = 0; i < n; ++i)
            if (buffer[i] != '\r') text += buffer[i];
    pclose(pipe);
    return text;
}

std::string Quoted(const std::string &argument) {
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Arguments(const std::vector<std::string> &arguments) {
    std::string line;
    for (const std::string &argument : arguments) line += " " + Quoted(argument);
    return line;
}

// The same three tables in every engine's database, with a key, a
// not-null field, a text field of a fixed length and a real one.
const char kTables[] =
    "CREATE TABLE bon (nummer INTEGER PRIMARY KEY, kunde VARCHAR(40) NOT NULL, betrag DOUBLE PRECISION);"
    "CREATE TABLE kasse (name VARCHAR(12));"
    "CREATE VIEW offen AS SELECT nummer, kunde FROM bon;";

// One prefix, one scratch folder and the two servers for every test.
class OdbcWorld : public ::testing::Environment {
public:
    void SetUp() override {
        std::system("mkdir -p '" WORK_DIR "/odbc'");
        session = std::make_unique<WineSession>();
        started = session->Start(WORK_DIR "/odbc", startFailure, true);
        try {
            scratch = std::make_unique<korvo_test::TempDirectory>("korvo-wine-odbc");
            // The driver manager's files, read by unixODBC on both sides:
            // Wine's processes have the test's environment.
            std::ofstream(scratch->Path("odbcinst.ini")) << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n"
                                                            "[MariaDB Unicode]\nDriver=libmaodbc.so\n\n"
                                                            "[SQLite3]\nDriver=libsqlite3odbc.so\n";
            setenv("ODBCSYSINI", scratch->path().c_str(), 1);
            setenv("ODBCINI", scratch->Path("odbc.ini").c_str(), 1);
            korvo_test::ExecuteSqlite(scratch->Path("kasse.db"), kTables);
            postgres = new korvo_test::PostgresServer;
            postgres->Start();
            postgres->Execute("postgres", "CREATE DATABASE korvo_test");
            postgres->Execute("korvo_test", kTables);
            mariadb = new korvo_test::MariadbServer;
            mariadb->Start();
            mariadb->Execute("", "CREATE DATABASE korvo_test");
            mariadb->Execute("korvo_test", kTables);
            std::ofstream(scratch->Path("odbc.ini"))
                << "[korvo_source]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << postgres->port()
                << "\nDatabase=korvo_test\nUsername=" << korvo_test::PostgresServer::kUser << "\n";
            // Neither build reads a profile: the strings give the user.
            std::system(("mkdir -p '" + scratch->Path("windir") + "'").c_str());
        } catch (const std::exception &failure) {
            setupFailure = failure.what();
        }
    }
    void TearDown() override {
        delete postgres;
        delete mariadb;
        postgres = nullptr;
        mariadb = nullptr;
        session.reset();
        scratch.reset();
    }
};

::testing::Environment *const world = ::testing::AddGlobalTestEnvironment(new OdbcWorld);

class OdbcOnWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(access(WINDOWS64_BUILD_DIR "/WKORVO32.DLL", R_OK) == 0) << "no 64-bit build: run make windows64";
        ASSERT_TRUE(access(LISTING_CLIENT_EXE, R_OK) == 0) << LISTING_CLIENT_EXE;
        ASSERT_NE(started, WineSession::Outcome::NoDisplay) << startFailure;
        if (started == WineSession::Outcome::NoWine) {
            std::fprintf(stderr, "\n*** SKIPPED: wine64 cannot start: %s ***\n\n", startFailure.c_str());
            GTEST_SKIP() << "wine64 cannot start: " << startFailure;
        }
        ASSERT_EQ(setupFailure, "");
        // The client beside the library, as a program that ships it.
        std::string dir = session->WindowsDirectory() + "/../client";
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "' && cp '" LISTING_CLIENT_EXE "' '" WINDOWS64_BUILD_DIR
                               "/WKORVO32.DLL' '" + dir + "/'").c_str()),
                  0);
    }

    static std::string OnLinux(const std::vector<std::string> &arguments) {
        return Output("WINDIR='" + scratch->Path("windir") + "' '" LINUX_LISTING_CLIENT "'" + Arguments(arguments) +
                      " 2>&1");
    }
    static std::string OnWine(const std::vector<std::string> &arguments) {
        return Output("cd '" + session->WindowsDirectory() + "/../client' && WINEDEBUG=-all " + session->Wine() +
                      " listing_client.exe" + Arguments(arguments) + " 2>/dev/null");
    }
};

std::string ServerName(const std::string &engine) {
    if (engine == "sqlite")  // the driver opens the host's file
        return "odbc:DRIVER={SQLite3};DATABASE=" + scratch->Path("kasse.db");
    if (engine == "postgresql")
        return "odbc:DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(postgres->port()) +
               ";DATABASE=korvo_test;UID=" + korvo_test::PostgresServer::kUser;
    if (engine == "mariadb")
        return "odbc:DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(mariadb->port()) +
               ";DATABASE=korvo_test;UID=root";
    return "odbc:korvo_source";  // the data source of odbc.ini
}

// The database the listings are of: SQLite ODBC names its one catalog
// after the file; the servers' is korvo_test.
std::string DatabaseOf(const std::string &engine, const std::string &databases) {
    if (engine != "sqlite") return "korvo_test";
    size_t at = databases.find("database ");
    return at == std::string::npos ? "" : databases.substr(at + 9, databases.find('\n', at) - at - 9);
}

class OdbcOnWineDriver : public OdbcOnWine, public ::testing::WithParamInterface<const char *> {};

TEST_P(OdbcOnWineDriver, windows_build_lists_the_tables_and_fields_that_the_linux_build_lists) {
    const std::string engine = GetParam();
    const std::string server = ServerName(engine);
    std::string databasesOnLinux = OnLinux({server});
    ASSERT_EQ(databasesOnLinux.find("error:"), std::string::npos) << databasesOnLinux;
    std::string database = DatabaseOf(engine, databasesOnLinux);
    ASSERT_NE(database, "") << databasesOnLinux;
    EXPECT_NE(databasesOnLinux.find("database " + database + "\n"), std::string::npos) << databasesOnLinux;

    std::vector<std::string> arguments = {server, database, "bon"};
    std::string onLinux = OnLinux(arguments);
    std::string onWine = OnWine(arguments);
    // What both must show: the tables and the view, the key, the
    // not-null field and the text's length.
    for (const char *line : {"table bon\n", "table kasse\n", "table offen\n", "field nummer type ",
                             "field kunde type 2 length 40 flags 1\n", "field betrag type 3 "})
        EXPECT_NE(onLinux.find(line), std::string::npos) << line << " is not in the Linux build's listing:\n"
                                                         << onLinux;
    EXPECT_EQ(onWine, onLinux) << "the Windows build under wine64 (" << session->Wine() << ") lists otherwise";
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcOnWineDriver, ::testing::Values("sqlite", "postgresql", "mariadb", "data_source"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return korvo_test::CaseName(std::string(info.param) == "data_source"
                                                             ? "postgresql through a data source of odbc.ini"
                                                             : std::string(info.param) + " without a data source");
                         });

// What the driver manager refuses reaches the Windows program as it
// reaches the Linux one: the SQLSTATE and the message, through ODBC32.
TEST_F(OdbcOnWine, names_the_driver_manager_refuses_fail_with_its_words_on_both) {
    const std::pair<const char *, const char *> cases[] = {
        {"odbc:no_such_source", "error: connect: IM002 Data source name not found and no default driver specified\n"},
        {"odbc:DRIVER={No Such Driver};DATABASE=x", "error: connect: 01000 Can't open lib 'No Such Driver' : file not found\n"},
    };
    for (const auto &[server, text] : cases) {
        EXPECT_EQ(OnLinux({server}), text) << server;
        EXPECT_EQ(OnWine({server}), text) << server;
    }
}

}  // namespace
