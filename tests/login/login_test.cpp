// Logging in to servers that want a password, through the library's login
// dialog, as a user does: the real program in-process on the real library,
// against a PostgreSQL server whose loopback logins take SCRAM or MD5
// passwords and a MariaDB server that checks grants (native and ed25519
// users), also through their ODBC drivers (psqlODBC, Connector/ODBC), which
// cannot prompt on Linux.  The dialog names the server, takes the
// password, asks again after a refusal and gives up after three; Cancel
// fails the Connect; a password file or a password in the name needs no
// dialog.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <fstream>
#include <memory>
#include <string>

#include "case_name.h"
#include "dialog_ids.h"
#include "login_ids.h"
#include "mariadb_server.h"
#include "postgres_server.h"
#include "program_names.h"
#include "real_program_fixture.h"
#include "scratch_directory.h"
#include "user_steps.h"

namespace {

const char kLoginTitle[] = "Log in to the Server";
const char kRightPassword[] = "Right horse 15";
// What a connection string must brace: a closing brace, a semicolon, an
// equals sign.
const char kBracedPassword[] = "Odd};PWD=x{ 7";

enum class Engine { kPostgresScram, kPostgresMd5, kMariadbNative, kMariadbEd25519, kOdbcPostgres, kOdbcMariadb };

struct LoginServers {
    std::unique_ptr<korvo_test::PostgresServer> postgres;
    std::unique_ptr<korvo_test::PostgresServer> second;  // the same user with another password
    std::unique_ptr<korvo_test::MariadbServer> mariadb;
    // The driver manager's files: the drivers by the names Debian
    // registers them under (ODBCSYSINI).
    std::unique_ptr<korvo_test::TempDirectory> odbc;
};
LoginServers *servers = nullptr;

class LoginEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        servers = new LoginServers;
        servers->odbc = std::make_unique<korvo_test::TempDirectory>("korvo-login-odbc");
        std::ofstream(servers->odbc->Path("odbcinst.ini")) << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n"
                                                             "[MariaDB Unicode]\nDriver=libmaodbc.so\n";
        setenv("ODBCSYSINI", servers->odbc->path().c_str(), 1);
        setenv("ODBCINI", servers->odbc->Path("odbc.ini").c_str(), 1);
        servers->postgres = std::make_unique<korvo_test::PostgresServer>();
        servers->postgres->RequirePasswords();
        servers->postgres->Start();
        std::string password = std::string("'") + kRightPassword + "'";
        servers->postgres->Execute(
            "postgres", "SET password_encryption = 'scram-sha-256'; CREATE ROLE app_scram LOGIN PASSWORD " + password +
                            "; SET password_encryption = 'md5'; CREATE ROLE app_md5 LOGIN PASSWORD " + password);
        servers->postgres->Execute("postgres", std::string("CREATE ROLE app_braces LOGIN PASSWORD '") + kBracedPassword +
                                                   "'");
        servers->postgres->Execute("postgres", "CREATE DATABASE shop");
        servers->postgres->Execute("shop", "CREATE TABLE items (id integer PRIMARY KEY, name text)");
        servers->second = std::make_unique<korvo_test::PostgresServer>();
        servers->second->RequirePasswords();
        servers->second->Start();
        servers->second->Execute("postgres", "CREATE ROLE app_scram LOGIN PASSWORD 'second horse'");
        servers->mariadb = std::make_unique<korvo_test::MariadbServer>();
        servers->mariadb->CheckGrants();
        servers->mariadb->Start();
        servers->mariadb->Execute("", "INSTALL SONAME 'auth_ed25519'");
        servers->mariadb->Execute(
            "", "CREATE DATABASE shop; CREATE TABLE shop.items (id int PRIMARY KEY, name text); "
                "CREATE USER app_native@'%' IDENTIFIED VIA mysql_native_password USING PASSWORD(" + password +
                    "); CREATE USER app_ed@'%' IDENTIFIED VIA ed25519 USING PASSWORD(" + password +
                    "); GRANT SELECT ON shop.* TO app_native@'%'; GRANT SELECT ON shop.* TO app_ed@'%'");
    }
    void TearDown() override {
        delete servers;
        servers = nullptr;
    }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new LoginEnvironment);

bool IsOdbc(Engine engine) { return engine == Engine::kOdbcPostgres || engine == Engine::kOdbcMariadb; }
bool IsPostgres(Engine engine) {
    return engine == Engine::kPostgresScram || engine == Engine::kPostgresMd5 || engine == Engine::kOdbcPostgres;
}

std::string UserOf(Engine engine) {
    switch (engine) {
    case Engine::kPostgresScram: return "app_scram";
    case Engine::kPostgresMd5: return "app_md5";
    case Engine::kMariadbNative: return "app_native";
    case Engine::kMariadbEd25519: return "app_ed";
    case Engine::kOdbcPostgres: return "app_scram";
    case Engine::kOdbcMariadb: return "app_native";
    }
    return "";
}

std::string CaseNameOf(Engine engine) { return (IsOdbc(engine) ? "odbc_" : "") + UserOf(engine); }

// The engine as the dialog names it: through ODBC, the driver.
std::string EngineLabelOf(Engine engine) {
    if (IsOdbc(engine)) return IsPostgres(engine) ? "PostgreSQL Unicode" : "MariaDB Unicode";
    return IsPostgres(engine) ? "PostgreSQL" : "MariaDB";
}

std::string PortOf(Engine engine) {
    return std::to_string(IsPostgres(engine) ? servers->postgres->port() : servers->mariadb->port());
}

// The name as a user types it: PostgreSQL's host:port with the user from
// KORVO.INI, MariaDB's with the user in the name; an ODBC connection
// string with its user as UID and no password.
std::string ServerNameOf(Engine engine) {
    if (IsOdbc(engine))
        return "odbc:DRIVER={" + EngineLabelOf(engine) + "};SERVER=127.0.0.1;PORT=" + PortOf(engine) +
               (IsPostgres(engine) ? ";DATABASE=postgres" : "") + ";UID=" + UserOf(engine);
    if (IsPostgres(engine)) return "127.0.0.1:" + PortOf(engine);
    return "mariadb://" + UserOf(engine) + "@127.0.0.1:" + PortOf(engine);
}

std::string Item(int id) { return window_text::ItemText(GetForegroundWindow(), id); }

// What the login dialog shows when it comes up, read at the robot's step.
struct LoginShown {
    std::string caption, server, user, password, message;
    bool focusInPassword = false;
};

void ReadLogin(LoginShown *into) {
    w32::robot::Then([into] {
        HWND dialog = GetForegroundWindow();
        into->caption = window_text::Caption(dialog);
        // Anything else that came up says what it is: a box, its text.
        if (into->caption != kLoginTitle) into->caption += ": " + window_text::BoxText(dialog);
        into->server = Item(CTL_LOGIN_SERVER);
        into->user = Item(CTL_LOGIN_USER);
        into->password = Item(CTL_LOGIN_PASSWORD);
        into->message = Item(CTL_LOGIN_MESSAGE);
        into->focusInPassword = GetFocus() == GetDlgItem(dialog, CTL_LOGIN_PASSWORD);
    });
}

class LoginTest : public RealProgramTest {
protected:
    void SetUp() override {
        RealProgramTest::SetUp();
        // No password file of the machine's counts: only the test's own.
        passwordFile = TestPath("pgpass");
        setenv("PGPASSFILE", passwordFile.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PGPASSFILE");
        RealProgramTest::TearDown();
    }

    void Propose(Engine engine) const {
        std::string profile = "[Server]\nIP=" + ServerNameOf(engine) + "\n";
        if (IsPostgres(engine) && !IsOdbc(engine)) profile += "Username=" + UserOf(engine) + "\n";
        reliability::WriteFile(ProfilePath(), profile);
    }
    static void OpenConnect() {
        user_steps::ConnectToProposedServer();
    }
    static void TypePassword(const std::string &password) {
        w32::robot::Type(password);
        w32::robot::Key("Return");
    }
    // From the Database Selection: the shop database, then its table.
    static void ChooseShopAndTable(std::string *tables) {
        SetField(CTL_DATABASE_LIST, "shop");
        w32::robot::Key("Return");
        w32::robot::Menu("Database", "Table...");
        w32::robot::Then([tables] {
            HWND dialog = GetForegroundWindow();
            LRESULT count = SendDlgItemMessageA(dialog, CTL_TABLE_LIST, CB_GETCOUNT, 0, 0);
            *tables = window_text::Caption(dialog) + ", " + std::to_string(count) + " table";
        });
        w32::robot::Key("Escape");
    }
    // Cancels the Database Selection, then the Connect dialog it returns to.
    static void CancelDatabases() {
        w32::robot::Key("Escape");
        w32::robot::Key("Escape");
    }
    static void Exit() {
        user_steps::Exit();
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_FALSE(w32::robot::UsedUp());
    }

    std::string passwordFile;
};

class EveryEngineLoginTest : public LoginTest, public ::testing::WithParamInterface<Engine> {};

}  // namespace

// The right password: the dialog names the server and user, the focus
// is in the password field; then the databases, and another database's
// tables without a second question.
TEST_P(EveryEngineLoginTest, the_right_password_logs_in_and_another_database_asks_nothing) {
    Engine engine = GetParam();
    Propose(engine);
    LoginShown shown;
    std::string afterLogin, tables, database;
    OpenConnect();
    ReadLogin(&shown);
    TypePassword(kRightPassword);
    w32::robot::Then([&] { afterLogin = window_text::Caption(GetForegroundWindow()); });
    ChooseShopAndTable(&tables);
    Exit();
    EXPECT_EQ(shown.caption, kLoginTitle);
    EXPECT_EQ(shown.server, "127.0.0.1:" + PortOf(engine) + " (" + EngineLabelOf(engine) + ")");
    EXPECT_EQ(shown.user, UserOf(engine));
    EXPECT_EQ(shown.password, "");
    EXPECT_TRUE(shown.focusInPassword);
    EXPECT_EQ(afterLogin, korvo_test::kDatabaseTitle);
    EXPECT_EQ(tables, std::string(korvo_test::kTablesTitle) + ", 1 table") << "no second login for the shop database";
}

// A wrong password, then the right one: the dialog comes back with the
// server's refusal, the password field emptied and focused.
TEST_P(EveryEngineLoginTest, a_refused_password_asks_again_with_the_servers_words) {
    Engine engine = GetParam();
    Propose(engine);
    LoginShown again;
    std::string afterLogin;
    OpenConnect();
    TypePassword("wrong");
    ReadLogin(&again);
    TypePassword(kRightPassword);
    w32::robot::Then([&] { afterLogin = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    Exit();
    EXPECT_EQ(again.caption, kLoginTitle);
    EXPECT_EQ(again.password, "");
    EXPECT_TRUE(again.focusInPassword);
    std::string refusal = IsPostgres(engine) ? "password authentication failed for user \"" + UserOf(engine) + "\""
                                             : "Access denied for user '" + UserOf(engine) + "'";
    EXPECT_NE(again.message.find(refusal), std::string::npos) << again.message;
    EXPECT_EQ(afterLogin, korvo_test::kDatabaseTitle);
}

// Three refusals end the Connect with the server's message; Cancel ends
// it with "no password was given".
TEST_P(EveryEngineLoginTest, three_refusals_or_cancel_fail_the_connect) {
    Engine engine = GetParam();
    Propose(engine);
    std::string refused, cancelled, third;
    OpenConnect();
    TypePassword("wrong 1");
    TypePassword("wrong 2");
    w32::robot::Then([&] { third = window_text::Caption(GetForegroundWindow()); });
    TypePassword("wrong 3");
    ReadBox(&refused);
    w32::robot::Key("Return");
    w32::robot::Key("Return");  // the Connect dialog again: OK
    w32::robot::Key("Escape");  // the login dialog: Cancel
    ReadBox(&cancelled);
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    Exit();
    EXPECT_EQ(third, kLoginTitle);
    EXPECT_EQ(refused.rfind("Error in KORVO: ", 0), 0u) << refused;
    std::string refusal = IsPostgres(engine) ? "password authentication failed" : "Access denied for user";
    EXPECT_NE(refused.find(refusal), std::string::npos) << refused;
    EXPECT_EQ(refused.find("wrong 3"), std::string::npos) << "the password typed is not in the error text";
    EXPECT_NE(cancelled.find("no password was given"), std::string::npos) << cancelled;
}

INSTANTIATE_TEST_SUITE_P(Engines, EveryEngineLoginTest,
                         ::testing::Values(Engine::kPostgresScram, Engine::kPostgresMd5, Engine::kMariadbNative,
                                           Engine::kMariadbEd25519, Engine::kOdbcPostgres, Engine::kOdbcMariadb),
                         [](const ::testing::TestParamInfo<Engine> &info) { return CaseNameOf(info.param); });

// A password file that libpq reads needs no dialog; one it passes over for
// its permissions is named in the dialog, not only on standard error.
TEST_F(LoginTest, a_password_file_logs_in_without_a_dialog_and_an_open_one_is_named) {
    Propose(Engine::kPostgresScram);
    reliability::WriteFile(passwordFile, "127.0.0.1:" + PortOf(Engine::kPostgresScram) + ":*:app_scram:" +
                                             kRightPassword + "\n");
    chmod(passwordFile.c_str(), 0600);
    std::string straight;
    LoginShown shown;
    OpenConnect();
    w32::robot::Then([&] { straight = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    w32::robot::Then([this] { chmod(passwordFile.c_str(), 0644); });
    OpenConnect();
    ReadLogin(&shown);
    w32::robot::Key("Escape");
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    Exit();
    EXPECT_EQ(straight, korvo_test::kDatabaseTitle);
    EXPECT_EQ(shown.caption, kLoginTitle);
    EXPECT_NE(shown.message.find("password file \"" + passwordFile + "\" has group or world access"),
              std::string::npos)
        << shown.message;
}

// A name of several hosts: the dialog names the host that answered.
TEST_F(LoginTest, several_hosts_the_dialog_names_the_one_that_answered) {
    std::string name = "127.0.0.1:1,127.0.0.1:" + PortOf(Engine::kPostgresScram);
    reliability::WriteFile(ProfilePath(), "[Server]\nIP=" + name + "\nUsername=app_scram\n");
    LoginShown shown;
    std::string afterLogin;
    OpenConnect();
    ReadLogin(&shown);
    TypePassword(kRightPassword);
    w32::robot::Then([&] { afterLogin = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    Exit();
    EXPECT_EQ(shown.server, "127.0.0.1:" + PortOf(Engine::kPostgresScram) + " (PostgreSQL)");
    EXPECT_EQ(afterLogin, korvo_test::kDatabaseTitle);
}

// Two hosts that each want their own password (prefer-standby tries
// both, since neither is a standby): the password typed for the first is
// offered to the second, which refuses it, and the dialog comes back
// naming the second with its refusal.
TEST_F(LoginTest, several_hosts_that_each_ask_are_each_named) {
    std::string first = "127.0.0.1:" + std::to_string(servers->postgres->port());
    std::string second = "127.0.0.1:" + std::to_string(servers->second->port());
    reliability::WriteFile(ProfilePath(), "[Server]\nIP=" + first + "," + second + "\nUsername=app_scram\n");
    LoginShown asked, askedAgain;
    std::string afterLogin;
    OpenConnect();
    ReadLogin(&asked);
    TypePassword(kRightPassword);
    ReadLogin(&askedAgain);
    TypePassword("second horse");
    w32::robot::Then([&] { afterLogin = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    Exit();
    EXPECT_EQ(asked.server, first + " (PostgreSQL)");
    EXPECT_EQ(askedAgain.server, second + " (PostgreSQL)");
    EXPECT_NE(askedAgain.message.find("password authentication failed"), std::string::npos) << askedAgain.message;
    EXPECT_EQ(afterLogin, korvo_test::kDatabaseTitle);
}

// A user name changed in the dialog logs in as that user, for this
// connection only: KORVO.INI keeps its own.
TEST_F(LoginTest, a_user_typed_in_the_dialog_applies_to_this_connection_only) {
    Propose(Engine::kPostgresScram);
    std::string afterLogin;
    std::string before = reliability::ReadFile(ProfilePath());
    OpenConnect();
    SetField(CTL_LOGIN_USER, "app_md5");
    TypePassword(kRightPassword);
    w32::robot::Then([&] { afterLogin = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    Exit();
    EXPECT_EQ(afterLogin, korvo_test::kDatabaseTitle);
    EXPECT_EQ(reliability::ReadFile(ProfilePath()), before);
}

// Through ODBC, a typed password with a closing brace and a semicolon
// reaches the driver whole: braced, its brace doubled.
TEST_F(LoginTest, an_odbc_password_with_braces_and_semicolons_logs_in) {
    reliability::WriteFile(ProfilePath(), "[Server]\nIP=odbc:DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" +
                                              PortOf(Engine::kOdbcPostgres) + ";DATABASE=postgres;UID=app_braces\n");
    LoginShown shown;
    std::string afterLogin;
    OpenConnect();
    ReadLogin(&shown);
    TypePassword(kBracedPassword);
    w32::robot::Then([&] { afterLogin = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    Exit();
    EXPECT_EQ(shown.user, "app_braces");
    EXPECT_EQ(afterLogin, korvo_test::kDatabaseTitle);
}

// A password in a MariaDB name logs in without a dialog.
TEST_F(LoginTest, a_password_in_a_mariadb_name_needs_no_dialog) {
    std::string name = "mariadb://app_native:Right%20horse%2015@127.0.0.1:" + PortOf(Engine::kMariadbNative);
    reliability::WriteFile(ProfilePath(), "[Server]\nIP=" + name + "\n");
    std::string straight;
    OpenConnect();
    w32::robot::Then([&] { straight = window_text::Caption(GetForegroundWindow()); });
    CancelDatabases();
    Exit();
    EXPECT_EQ(straight, korvo_test::kDatabaseTitle);
}

namespace {

bool WaitForFile(const std::string &path) {
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0) return true;
        usleep(10000);
    }
    return false;
}

class LoginProcessTest : public reliability::ScratchTest {};

}  // namespace

// The whole program on a script, as a headless run would log in: the
// script types into the dialog, and the password is found in none of
// what the program writes (KORVO.INI, the trace, the dump, its standard
// error) nor in the environment of the accessory it starts.
TEST_F(LoginProcessTest, a_script_logs_in_and_the_password_is_written_nowhere) {
    std::string windir = TestPath("windir"), opener = TestPath("opener.sh"), environ = TestPath("environ");
    reliability::FreshDirectory(windir);
    reliability::WriteFile(windir + "/KORVO.INI", "[Server]\nIP=" + ServerNameOf(Engine::kPostgresScram) +
                                                      "\nUsername=app_scram\n");
    reliability::WriteFile(opener, "#!/bin/sh\ntr '\\0' '\\n' < /proc/$$/environ > '" + environ + ".tmp'\nmv '" +
                                       environ + ".tmp' '" + environ + "'\n");
    chmod(opener.c_str(), 0755);
    std::string dump = TestPath("dump.txt"), trace = TestPath("trace.txt");
    std::string script = "menu \"Database\" \"Connect...\"\nkey Return\ntype \"" + std::string(kRightPassword) +
                         "\"\ndump \"" + dump +
                         "\"\nkey Return\ndump \"" + dump + ".2\"\nkey Return\nmenu \"Help\" \"Display Readme...\"\n"
                         "menu \"Database\" \"Exit\"\n";
    reliability::Outcome outcome = RunProgram(script, windir, "PGPASSFILE='" + TestPath("none") + "' W32_TRACE='" +
                                                                 trace + "' W32_WRITE='" + opener + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.stderrText;
    ASSERT_TRUE(WaitForFile(environ));
    std::string dumped = reliability::ReadFile(dump);
    EXPECT_NE(dumped.find("text=\"" + std::string(std::strlen(kRightPassword), '*') + "\""), std::string::npos)
        << dumped;
    EXPECT_NE(dumped.find("Log in to the Server"), std::string::npos);
    EXPECT_NE(reliability::ReadFile(dump + ".2").find("text=\"Database Selection\""), std::string::npos)
        << "the login went through";
    for (const std::string &file : {windir + "/KORVO.INI", trace, dump, dump + ".2", environ, TestPath("stderr.txt")})
        EXPECT_EQ(reliability::ReadFile(file).find(kRightPassword), std::string::npos) << file;
}
