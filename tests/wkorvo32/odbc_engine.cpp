// The ODBC engine under the shared suite, through Debian's drivers and
// unixODBC: psqlODBC against a throwaway PostgreSQL, MariaDB
// Connector/ODBC against a throwaway MariaDB, and SQLite ODBC against a
// scratch folder.  One executable per driver (KORVO_ODBC_DRIVER names
// it); the driver manager reads the test's own odbcinst.ini and odbc.ini
// (ODBCSYSINI, ODBCINI) in the scratch folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "engine_under_test.h"
#include "library_calls.h"
#include "mariadb_server.h"
#include "postgres_server.h"
#include "process.h"
#include "scratch_directory.h"
#include "sqlite_files.h"
#include "wkorvo32.h"

namespace korvo_test {

namespace {

const char kDataSource[] = "korvo_source";

// The driver manager's files: the drivers by the names Debian registers
// them under, and one data source that the fixture describes.
class OdbcFiles {
public:
    OdbcFiles() : directory_("korvo-odbc") {
        std::ofstream(directory_.path() + "/odbcinst.ini") << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n"
                                                              "[MariaDB Unicode]\nDriver=libmaodbc.so\n\n"
                                                              "[SQLite3]\nDriver=libsqlite3odbc.so\n";
        setenv("ODBCSYSINI", directory_.path().c_str(), 1);
        setenv("ODBCINI", (directory_.path() + "/odbc.ini").c_str(), 1);
    }
    void WriteSource(const std::string &lines) const {
        std::ofstream(directory_.path() + "/odbc.ini") << "[" << kDataSource << "]\n" << lines;
    }
    const std::string &path() const { return directory_.path(); }

private:
    TempDirectory directory_;
};

class OdbcEngine : public EngineUnderTest {
public:
    std::string ServerName() const override { return "odbc:" + ConnectionString(); }
    virtual std::string ConnectionString() const = 0;
    // The same data source's lines in odbc.ini.
    virtual std::string SourceLines() const = 0;
    std::string Database() const override { return "korvo_test"; }
    std::vector<std::string> HiddenDatabases() const override { return {}; }
    std::string MakeInternalTable() const override { return ""; }
    std::string UnknownTableText(const std::string &table) const override {
        return "table \"" + table + "\" does not exist";
    }
    std::vector<std::string> LostServerTexts() const override {
        std::vector<std::string> texts = DriverLostTexts();
        texts.push_back("the server did not answer before: the connection is closed");
        return texts;
    }
    virtual std::vector<std::string> DriverLostTexts() const = 0;
    // psqlODBC and Connector/ODBC read a catalog function's whole result
    // before its first row, even through psqlODBC's cursors
    // (UseDeclareFetch) or Connector/ODBC's NO_CACHE.
    bool ReadsListingsAsTheyGo() const override { return false; }

protected:
    OdbcFiles files_;
};

#if defined(KORVO_ODBC_POSTGRESQL)
class DriverEngine : public OdbcEngine {
public:
    DriverEngine() {
        server_.Start();
        CreateDatabase(Database());
        files_.WriteSource(SourceLines());
    }
    std::string ConnectionString() const override {
        return "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(server_.port()) +
               ";DATABASE=korvo_test;UID=" + PostgresServer::kUser;
    }
    std::string SourceLines() const override {
        return "Driver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" + std::to_string(server_.port()) +
               "\nDatabase=korvo_test\nUsername=" + PostgresServer::kUser + "\n";
    }
    void CreateDatabase(const std::string &name) override {
        server_.Execute("postgres", "CREATE DATABASE " + Quoted(name));
    }
    void Execute(const std::string &database, const std::string &sql) override { server_.Execute(database, sql); }
    std::vector<TypeCase> TypeCases() const override {
        return {
            {"a serial", "a", KORVO_TYPE_IDENT, 4, FLAG_NOT_NULL},
            {"b integer NOT NULL", "b", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL},
            {"c bigint PRIMARY KEY", "c", KORVO_TYPE_INTEGER, 8, FLAG_NOT_NULL | FLAG_KEY},
            {"d varchar(40)", "d", KORVO_TYPE_CHAR, 40, 0},
            {"e char(8) NOT NULL", "e", KORVO_TYPE_CHAR, 8, FLAG_NOT_NULL},
            {"f text", "f", KORVO_TYPE_CHAR, -1, 0},
            {"g real", "g", KORVO_TYPE_REAL, 4, 0},
            {"h double precision", "h", KORVO_TYPE_REAL, 8, 0},
            {"i numeric(10,2)", "i", KORVO_TYPE_REAL, 10, 0},
            {"k smallint", "k", KORVO_TYPE_INTEGER, 2, 0},
            {"n date", "n", 0, -1, 0},
            {"o bytea", "o", 0, -1, 0},
        };
    }
    std::string InternalTable() const override { return "pg_class"; }
    std::string HeldName(const std::string &name) const override { return CutUtf8(name, 63); }
    std::string UnknownDatabaseText(const std::string &database) const override {
        return "08001 connection to server at \"127.0.0.1\", port " + std::to_string(server_.port()) +
               " failed: FATAL:  database \"" + database + "\" does not exist";
    }
    bool HasServer() const override { return true; }
    void StopServer() override { server_.Stop(); }
    void StartServer() override { server_.Start(); }
    void PauseServer() override {
        for (pid_t child : ChildrenOf(server_.pid())) PauseProgram(child);
    }
    void ResumeServer() override {
        for (pid_t child : ChildrenOf(server_.pid())) ResumeProgram(child);
    }
    std::string ServerNameAt(const std::string &host, int port) const override {
        return "odbc:DRIVER={PostgreSQL Unicode};SERVER=" + host + ";PORT=" + std::to_string(port) +
               ";DATABASE=korvo_test;UID=korvo";
    }
    std::string RefusedText(const std::string &host, int port) const override {
        return "08001 connection to server at \"" + host + "\", port " + std::to_string(port) +
               " failed: Connection refused";
    }
    std::string UnreachablePrefix(const std::string &) const override { return ""; }
    std::vector<std::string> DriverLostTexts() const override { return {}; }

private:
    PostgresServer server_;
};
#elif defined(KORVO_ODBC_MARIADB)
class DriverEngine : public OdbcEngine {
public:
    DriverEngine() {
        server_.Start();
        CreateDatabase(Database());
        files_.WriteSource(SourceLines());
    }
    std::string ConnectionString() const override {
        return "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(server_.port()) +
               ";DATABASE=korvo_test;UID=root";
    }
    std::string SourceLines() const override {
        return "Driver=MariaDB Unicode\nServer=127.0.0.1\nPort=" + std::to_string(server_.port()) +
               "\nDatabase=korvo_test\nUser=root\n";
    }
    void CreateDatabase(const std::string &name) override { server_.Execute("", "CREATE DATABASE " + Quoted(name)); }
    void Execute(const std::string &database, const std::string &sql) override { server_.Execute(database, sql); }
    std::vector<TypeCase> TypeCases() const override {
        return {
            {"a INT AUTO_INCREMENT PRIMARY KEY", "a", KORVO_TYPE_INTEGER, 4, FLAG_KEY},
            {"b INT NOT NULL", "b", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL},
            {"c BIGINT", "c", KORVO_TYPE_INTEGER, 8, 0},
            {"d VARCHAR(40)", "d", KORVO_TYPE_CHAR, 40, 0},
            {"e CHAR(8) NOT NULL", "e", KORVO_TYPE_CHAR, 8, FLAG_NOT_NULL},
            {"g FLOAT", "g", KORVO_TYPE_REAL, 4, 0},
            {"h DOUBLE", "h", KORVO_TYPE_REAL, 8, 0},
            {"i DECIMAL(10,2)", "i", KORVO_TYPE_REAL, 10, 0},
            {"j SMALLINT", "j", KORVO_TYPE_INTEGER, 2, 0},
            {"l DATE", "l", 0, -1, 0},
            {"o VARBINARY(16)", "o", 0, 16, 0},
        };
    }
    std::string InternalTable() const override { return "user"; }
    std::string HeldName(const std::string &name) const override {
        size_t characters = 0;
        for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
        return characters <= 64 ? name : "";
    }
    std::string UnknownDatabaseText(const std::string &database) const override {
        return "HY001 Unknown database '" + database + "'";
    }
    bool HasServer() const override { return true; }
    void StopServer() override { server_.Stop(); }
    void StartServer() override { server_.Start(); }
    void PauseServer() override { PauseProgram(server_.pid()); }
    void ResumeServer() override { ResumeProgram(server_.pid()); }
    std::string ServerNameAt(const std::string &host, int port) const override {
        return "odbc:DRIVER={MariaDB Unicode};SERVER=" + host + ";PORT=" + std::to_string(port) + ";UID=root";
    }
    std::string RefusedText(const std::string &host, int) const override {
        // The driver connects through the blocking call, which reports
        // its connect()'s EINPROGRESS.
        return "HY000 Can't connect to server on '" + host + "' (115)";
    }
    std::string UnreachablePrefix(const std::string &) const override { return ""; }
    std::vector<std::string> DriverLostTexts() const override { return {}; }

private:
    MariadbServer server_;
};
#else
// SQLite ODBC opens one file, named relative to the working folder: the
// scratch folder, whose files stand for the databases.
class DriverEngine : public OdbcEngine {
public:
    DriverEngine() : folder_("korvo-odbc-sqlite") {
        if (chdir(folder_.path().c_str()) != 0) throw std::runtime_error("cannot enter " + folder_.path());
        CreateDatabase(Database());
        files_.WriteSource(SourceLines());
    }
    std::string ConnectionString() const override { return "DRIVER={SQLite3};DATABASE=korvo_test;NoCreat=1"; }
    std::string SourceLines() const override { return "Driver=SQLite3\nDatabase=korvo_test\nNoCreat=1\n"; }
    void CreateDatabase(const std::string &name) override {
        ExecuteSqlite(folder_.path() + "/" + name, "PRAGMA user_version = 1");
    }
    void Execute(const std::string &database, const std::string &sql) override {
        ExecuteSqlite(folder_.path() + "/" + database, sql);
    }
    std::vector<TypeCase> TypeCases() const override {
        return {
            {"a INTEGER PRIMARY KEY", "a", KORVO_TYPE_INTEGER, 4, FLAG_KEY},
            {"b INT NOT NULL", "b", KORVO_TYPE_INTEGER, 4, FLAG_NOT_NULL},
            {"d VARCHAR(40)", "d", KORVO_TYPE_CHAR, 40, 0},
            {"e CHAR(8) NOT NULL", "e", KORVO_TYPE_CHAR, 8, FLAG_NOT_NULL},
            {"g REAL", "g", KORVO_TYPE_REAL, 8, 0},
            {"h DOUBLE PRECISION", "h", KORVO_TYPE_REAL, 8, 0},
            {"m DATE", "m", 0, -1, 0},
        };
    }
    std::string MakeInternalTable() const override {
        return "CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO counted DEFAULT VALUES;";
    }
    std::string InternalTable() const override { return "sqlite_sequence"; }
    std::string HeldName(const std::string &name) const override { return name; }
    std::string UnknownDatabaseText(const std::string &) const override { return "HY000 connect failed"; }
    bool HasServer() const override { return false; }
    std::string ServerNameAt(const std::string &, int) const override { return ""; }
    std::string RefusedText(const std::string &, int) const override { return ""; }
    std::string UnreachablePrefix(const std::string &) const override { return ""; }
    std::vector<std::string> DriverLostTexts() const override { return {}; }

private:
    TempDirectory folder_;
};
#endif

std::unique_ptr<DriverEngine> engine;

class OdbcEnvironment : public testing::Environment {
public:
    void SetUp() override { engine = std::make_unique<DriverEngine>(); }
    void TearDown() override { engine.reset(); }
};

}  // namespace

EngineUnderTest &Engine() { return *engine; }

namespace {

TEST(odbc_engine, a_data_source_of_odbc_ini_reaches_the_same_database) {
    engine->Execute(engine->Database(), "CREATE TABLE through_source (id INTEGER)");
    int handle = ConnectServer((std::string("odbc:") + kDataSource).c_str());
    ASSERT_GE(handle, 0) << ErrorText();
    EXPECT_TRUE(Contains(FetchNames(ListDatabases(handle)), engine->Database())) << ErrorText();
    EXPECT_TRUE(Contains(FetchNames(ListTables(handle)), "through_source")) << ErrorText();
    EXPECT_EQ(FetchFields(ListFields(handle, "through_source")),
              (std::vector<Field>{{"id", KORVO_TYPE_INTEGER, 4, 0}}))
        << ErrorText();
    CloseServer(handle);
}

TEST(odbc_engine, an_unknown_data_source_fails_with_the_driver_managers_text) {
    EXPECT_EQ(ConnectServer("odbc:no_such_source"), -1);
    EXPECT_EQ(ErrorText(), "IM002 Data source name not found and no default driver specified");
}

// A password typed in the name is the driver's to use, never ours to show:
// a driver manager that repeats it in a message has it hidden.
TEST(odbc_engine, a_typed_password_never_shows_in_an_error_text) {
    EXPECT_EQ(ConnectServer("odbc:DRIVER={No Such Driver};PWD=s3cret-word;DATABASE=x"), -1);
    std::string text = ErrorText();
    EXPECT_EQ(text.find("s3cret-word"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, 6), "01000 ") << text;
}

#if defined(KORVO_ODBC_POSTGRESQL)
// "Username" of KORVO.INI goes to the driver as UID when the string has
// none; a UID of the string wins.
TEST(odbc_engine, the_profiles_username_is_the_uid_unless_the_string_has_one) {
    TempDirectory windows("korvo-odbc-profile");
    setenv("WINDIR", windows.path().c_str(), 1);
    std::ofstream(windows.path() + "/KORVO.INI") << "[Server]\nUsername=no_such_role\n";
    std::string withUser = engine->ServerName();
    std::string withoutUser = withUser.substr(0, withUser.find(";UID="));
    EXPECT_EQ(ConnectServer(withoutUser.c_str()), -1);
    EXPECT_NE(ErrorText().find("role \"no_such_role\" does not exist"), std::string::npos) << ErrorText();
    int handle = ConnectServer(withUser.c_str());
    EXPECT_GE(handle, 0) << ErrorText();
    CloseServer(handle);
    unsetenv("WINDIR");
}
#endif

}  // namespace

// The corners are each engine's own catalog, read by the native engines;
// through a driver the mapping is the driver's, and its differences are
// listed in docs/wkorvo32.md.
std::vector<CornerCase> CornerCases() { return {}; }

}  // namespace korvo_test

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new korvo_test::OdbcEnvironment);
    return RUN_ALL_TESTS();
}
