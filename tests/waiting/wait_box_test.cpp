// The library's wait box, as a user meets it: the real program in-process
// on the real library, and as a whole process on a script, against
// servers on the loopback that stall where real ones may (silent hosts,
// hosts that log in and then say nothing, a listing that stops part-way).
// The box names the server and what is awaited; Cancel fails the call
// with "cancelled", the program shows its usual failure and goes on, and
// the connection's socket is closed.  Quick calls show no box.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "case_name.h"
#include "dialog_ids.h"
#include "fake_postgres_server.h"
#include "postgres_server.h"
#include "process.h"
#include "program_names.h"
#include "real_program_fixture.h"
#include "scratch_directory.h"
#include "silent_server.h"
#include "use_figures.h"
#include "wait_ids.h"

namespace {

using Greeting = korvo_test::SilentServer::Greeting;

const char kWaitTitle[] = "Waiting for the Server";
const char kConnectTitle[] = "Connect to a Server:";
const char kCancelled[] = "Error in KORVO: cancelled";

// The wait box as it shows, read at the robot's step while it waits.
struct BoxShown {
    std::string caption, server, awaited, owner;
    bool cancelFocused = false;
};

std::string Item(HWND window, int id) { return window_text::ItemText(window, id); }

void ReadWaitBox(BoxShown *into) {
    w32::robot::Then([into] {
        HWND box = GetForegroundWindow();
        into->caption = window_text::Caption(box);
        into->server = Item(box, CTL_WAIT_SERVER);
        into->awaited = Item(box, CTL_WAIT_AWAITED);
        into->owner = window_text::Caption(GetWindow(box, GW_OWNER));
        into->cancelFocused = GetFocus() == GetDlgItem(box, IDCANCEL);
    });
}

std::string Loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

// A server that stalls a connect, and the name that reaches it.
struct StalledConnect {
    std::unique_ptr<korvo_test::SilentServer> server;
    std::string name;
    std::string host;  // as the box names it
};

struct ConnectCase {
    const char *name;
    Greeting greeting;
    const char *scheme;     // "odbc": a connection string to psqlODBC
    bool refusedHostFirst;  // a closed port before the silent host
    const char *engine;
    const char *counted;    // " (2 of 2)", or ""
};

bool IsOdbc(const ConnectCase &c) { return std::string(c.scheme) == "odbc"; }

// psqlODBC by the name Debian registers it under, for the driver manager.
void RegisterOdbcDriver() {
    static korvo_test::TempDirectory directory("korvo-wait-odbc");
    std::ofstream(directory.Path("odbcinst.ini")) << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n";
    setenv("ODBCSYSINI", directory.path().c_str(), 1);
    setenv("ODBCINI", directory.Path("odbc.ini").c_str(), 1);
}

void PrintTo(const ConnectCase &c, std::ostream *out) { *out << c.name; }

StalledConnect Stall(const ConnectCase &c) {
    StalledConnect stalled;
    stalled.server = std::make_unique<korvo_test::SilentServer>(c.greeting);
    stalled.host = Loopback(stalled.server->port());
    if (IsOdbc(c)) {
        RegisterOdbcDriver();
        stalled.name = "odbc:DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + std::to_string(stalled.server->port());
        return stalled;
    }
    stalled.name = c.scheme;
    if (c.refusedHostFirst) stalled.name += Loopback(korvo_test::FreeLoopbackPort()) + ",";
    stalled.name += stalled.host;
    return stalled;
}

const ConnectCase kConnectCases[] = {
    {"postgresql_second_of_two_hosts_silent", Greeting::kNothing, "", true, "PostgreSQL", " (2 of 2)"},
    {"postgresql_silent_after_the_login", Greeting::kPostgresLogin, "", false, "PostgreSQL", ""},
    // MariaDB's after a refused host: in the sanitized build LeakSanitizer's
    // tracer sometimes dies at the exit of a process whose first
    // Connector/C connect was left part-way on the main thread, with or
    // without this box (a time-out does the same).
    {"mariadb_second_of_two_hosts_silent_at_connect", Greeting::kNothing, "mariadb://", true, "MariaDB", " (2 of 2)"},
    {"mariadb_second_of_two_hosts_silent_after_the_login", Greeting::kMariadbLogin, "mariadb://", true, "MariaDB",
     " (2 of 2)"},
    {"odbc_psqlodbc_silent_at_connect", Greeting::kNothing, "odbc", false, "ODBC", ""},
};

class WaitBoxTest : public RealProgramTest {
protected:
    void SetUp() override {
        RealProgramTest::SetUp();
        setenv("WKORVO32_WAIT_BOX_MS", "1000", 1);  // the library's own
    }
    static void Connect() {
        w32::robot::Menu("Database", "Connect...");
        w32::robot::Key("Return");
    }
    static void Exit() {
        w32::robot::Menu("Database", "Exit");
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_FALSE(w32::robot::UsedUp());
    }
};

class StalledConnectTest : public WaitBoxTest, public ::testing::WithParamInterface<ConnectCase> {};

}  // namespace

// The box comes up while the connect waits, names the host it waits for,
// and Cancel ends the connect with "cancelled": the Connect dialog shows
// the failure as it shows any, stays, and the program goes on.
TEST_P(StalledConnectTest, the_box_names_the_host_and_cancel_fails_the_connect) {
    const ConnectCase &c = GetParam();
    int descriptors = reliability::OpenDescriptors();
    StalledConnect stalled = Stall(c);
    ProposeServer(stalled.name);
    BoxShown box;
    std::string failure, afterwards, boxesLeft;
    Connect();
    ReadWaitBox(&box);
    w32::robot::ClickControl(IDCANCEL);
    ReadBox(&failure);
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        afterwards = Caption(Active());
        boxesLeft = FindWindowA(nullptr, kWaitTitle) != nullptr ? "a wait box" : "";
    });
    w32::robot::Key("Escape");
    Exit();
    stalled.server.reset();
    EXPECT_EQ(box.caption, kWaitTitle);
    if (IsOdbc(c)) {
        // The driver, not the engine, knows the host.
        EXPECT_EQ(box.server, "ODBC");
        EXPECT_EQ(box.awaited, "Connecting...");
    } else {
        EXPECT_EQ(box.server, stalled.host + " (" + c.engine + ")");
        EXPECT_EQ(box.awaited, "Connecting to " + stalled.host + c.counted + "...");
    }
    EXPECT_EQ(box.owner, kConnectTitle);
    EXPECT_TRUE(box.cancelFocused);
    EXPECT_EQ(failure, kCancelled);
    EXPECT_EQ(afterwards, kConnectTitle);
    EXPECT_EQ(boxesLeft, "");
    // An ODBC call past its bound is left to the driver, which closes its
    // socket when it returns, on its own thread.
    if (!IsOdbc(c)) {
        EXPECT_EQ(reliability::OpenDescriptors(), descriptors) << "the cancelled connection's socket is closed";
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, StalledConnectTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto &info) { return korvo_test::CaseName(info.param.name); });

// A listing that stops part-way: the box counts what came, Cancel ends
// the listing with the names listed so far and the usual failure box.
TEST_F(WaitBoxTest, a_stalled_listing_counts_what_came_and_cancel_keeps_it) {
    std::vector<std::string> rows;
    for (int i = 0; i < 1500; ++i) rows.push_back("db_" + std::to_string(10000 + i));
    int descriptors = reliability::OpenDescriptors();
    auto fake = std::make_unique<korvo_test::FakePostgresServer>(rows, korvo_test::FakePostgresServer::CopyTail::kStalls);
    std::string host = Loopback(fake->port());
    ProposeServer(host);
    BoxShown box;
    std::string failure, dialog;
    LRESULT listed = 0;
    Connect();
    ReadWaitBox(&box);
    w32::robot::ClickControl(IDCANCEL);
    ReadBox(&failure);
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        dialog = Caption(Active());
        listed = SendDlgItemMessageA(Active(), CTL_DATABASE_LIST, CB_GETCOUNT, 0, 0);
    });
    w32::robot::Key("Escape");
    w32::robot::Key("Escape");
    Exit();
    fake.reset();
    EXPECT_EQ(box.caption, kWaitTitle);
    EXPECT_EQ(box.server, host + " (PostgreSQL)");
    EXPECT_EQ(box.awaited, "Reading databases: 1,500 so far...");
    EXPECT_EQ(failure, kCancelled);
    EXPECT_EQ(dialog, "Database Selection");
    EXPECT_EQ(listed, 1500);
    EXPECT_EQ(reliability::OpenDescriptors(), descriptors);
}

namespace {

// Quick calls: every step of a whole session, Connect to the sheet.
struct QuickCase {
    const char *name;
    std::string (*server)();
    const char *table;
};

void PrintTo(const QuickCase &c, std::ostream *out) { *out << c.name; }

std::string DemoServer() { return KORVO_DEMO_SERVER_DIR; }

std::string LoopbackPostgres() {
    static std::unique_ptr<korvo_test::PostgresServer> server;
    if (!server) {
        server = std::make_unique<korvo_test::PostgresServer>();
        server->Start();
        server->Execute("postgres", "CREATE TABLE items (id integer PRIMARY KEY, name text)");
    }
    return server->Uri("postgres");
}

const QuickCase kQuickCases[] = {
    {"sqlite_demo", DemoServer, "books"},
    {"loopback_postgresql", LoopbackPostgres, "items"},
};

class QuickCallTest : public WaitBoxTest, public ::testing::WithParamInterface<QuickCase> {};

}  // namespace

// A box that came up would be the active window at the next step, since
// it waits for the user as a dialog does: none is there at any step.
TEST_P(QuickCallTest, no_step_of_a_session_shows_the_box) {
    ProposeServer(GetParam().server());
    int boxes = 0;
    std::vector<std::string> actives;
    auto look = [&] {
        w32::robot::Then([&] {
            if (FindWindowA(nullptr, kWaitTitle) != nullptr) ++boxes;
            actives.push_back(Caption(Active()));
        });
    };
    Connect();
    look();
    w32::robot::Key("Return");  // the first database
    look();
    w32::robot::Menu("Database", "Table...");
    look();
    SetField(CTL_TABLE_LIST, GetParam().table);
    w32::robot::Key("Return");
    look();
    Exit();
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(actives, (std::vector<std::string>{"Database Selection", korvo_test::kMainTitle, "Table Selection",
                                                 korvo_test::kMainTitle}));
}

INSTANTIATE_TEST_SUITE_P(Servers, QuickCallTest, ::testing::ValuesIn(kQuickCases),
                         [](const auto &info) { return korvo_test::CaseName(info.param.name); });

namespace {

class WaitBoxProcessTest : public reliability::ScratchTest {};

}  // namespace

// The whole program on a script: the box is in the window tree while the
// connect waits, the script's click on its Cancel ends the connect, and
// the program goes on to exit normally.
TEST_F(WaitBoxProcessTest, a_script_presses_cancel) {
    korvo_test::SilentServer silent(Greeting::kNothing);
    std::string windir = TestPath("windir");
    reliability::FreshDirectory(windir);
    reliability::WriteFile(windir + "/KORVO.INI", "[Server]\nIP=" + Loopback(silent.port()) + "\n");
    std::string waiting = TestPath("waiting.txt"), failed = TestPath("failed.txt");
    std::string script = "menu \"Database\" \"Connect...\"\nkey Return\ndump \"" + waiting +
                         "\"\nsnapshot \"" + TestPath("waiting.png") + "\"\nclick-control 2\ndump \"" + failed +
                         "\"\nkey Return\nkey Escape\nmenu \"Database\" \"Exit\"\n";
    reliability::Outcome outcome = RunProgram(script, windir, "WKORVO32_WAIT_BOX_MS=1000");
    EXPECT_EQ(outcome.status, 0) << outcome.stderrText;
    std::string shown = reliability::ReadFile(waiting);
    EXPECT_NE(shown.find("text=\"Waiting for the Server\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("text=\"Connecting to " + Loopback(silent.port()) + "...\""), std::string::npos) << shown;
    std::string after = reliability::ReadFile(failed);
    EXPECT_NE(after.find("text=\"cancelled\""), std::string::npos) << after;
    EXPECT_EQ(after.find("Waiting for the Server"), std::string::npos) << after;
    EXPECT_GT(reliability::ReadFile(TestPath("waiting.png")).size(), 1000u);
}
