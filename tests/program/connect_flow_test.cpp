// Connecting, choosing a database and a table, driven by input against the
// recording fake library: the exact calls, the state, the windows left.
#include <cstdio>

#include "app_ids.h"
#include "case_name.h"
#include "dialog_ids.h"
#include "program_fixture.h"
#include "user_steps.h"

namespace {

// Runs the whole program with queued input and checks what it asks of a scripted fake library that
// records its calls. A test scripts answers and failures, queues menu choices, keys and Then
// checks, and last calls RunToExit, which plays the queue; the recorded calls and ConnectionState
// are compared after that. Script and ConnectionState are shared with the program, so they must be
// set before the step that reads them. Dialogs and message boxes stack up, and a test has to
// dismiss them from the top down before the Exit step can reach the main window.
const std::vector<std::string> kListTwoDatabases = {"ListDatabases(0)", "FetchRow", "FetchRow", "FetchRow",
                                                    "FreeResult", "GetErrorText"};

// Appends to its own copy of the first list, so calls can be nested and one list can be passed
// twice, as in Concat(once, once).
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class ConnectFlowTest : public ProgramTest {
protected:
    // The lists are scripted out of order so that sorting can be seen: sales is received before
    // archive, and Mid must land between alpha and zeta, which byte order would not do. Tests
    // replace parts of this script before they run the program.
    void SetUp() override {
        ProgramTest::SetUp();
        WriteProfile("[Server]\nIP=demo-server\n");
        fake::Scripted().databases = {"sales", "archive"};
        fake::Scripted().tables = {"zeta", "alpha", "Mid"};
        fake::Scripted().fields = {{"id", 1, 4, 3}};
    }
    // Exit at the end, so each run ends by the menu with status 0.
    int RunToExit() {
        // Queued last, so it follows the test's own steps. Exit sends CloseServer while connected
        // is 1, which is why many expected call lists end with it.
        user_steps::Exit();
        return w32::robot::Run(WinMain);
    }
};

// Opening and cancelling the dialog must not touch the library. The name comes from the key IP in
// section [Server] of the profile, and focus on OK lets a bare Enter accept it.
TEST_F(ConnectFlowTest, connect_proposes_the_profile_server_with_focus_on_ok) {
    w32::robot::Menu("Database", "Connect...");
    w32::robot::Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(Caption(dialog), "Connect to a Server:");
        EXPECT_EQ(ItemText(dialog, CTL_SERVER_NAME), "demo-server");
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), MainWindow());
    });
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ConnectionState.connected, 0);
}

// The database dialog lies on top of the connect dialog, which stays open as its owner until a
// choice is accepted; one Enter then ends both.
TEST_F(ConnectFlowTest, enter_connects_and_enter_makes_the_first_sorted_database_current) {
    user_steps::ConnectToProposedServer();
    w32::robot::Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(Caption(dialog), "Database Selection");
        EXPECT_EQ(ItemText(dialog, CTL_DATABASE_LIST), "archive");
        char first[64] = {};
        // Entry 0 is read from the list itself, since the field's text alone would not show that
        // the list is sorted.
        SendDlgItemMessageA(dialog, CTL_DATABASE_LIST, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_STREQ(first, "archive");
        EXPECT_EQ(Caption(GetWindow(dialog, GW_OWNER)), "Connect to a Server:");
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] { EXPECT_EQ(Active(), MainWindow()); });
    EXPECT_EQ(RunToExit(), 0);
    // Two rows take three FetchRow calls, the third finding the end. GetErrorText follows
    // FreeResult even after a clean listing, and the last CloseServer comes from Exit.
    EXPECT_EQ(Calls(), Concat(Concat({"ConnectServer(\"demo-server\")"}, kListTwoDatabases),
                              {"SelectDatabase(0, \"archive\")", "CloseServer(0)"}));
    EXPECT_STREQ(ConnectionState.databaseName, "archive");
}

TEST_F(ConnectFlowTest, reconnect_closes_the_open_connection_first_even_for_the_same_name) {
    fake::Scripted().connectResult = 4;
    // Pretends an open connection with handle 9, which no recorded call made; the scripted new
    // handle is 4, so the two closes can be told apart.
    w32::robot::Then([] {
        ConnectionState.connected = 1;
        ConnectionState.connection = 9;
    });
    user_steps::ConnectToProposedServer();
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    std::vector<std::string> calls = Calls();
    // Stops the test before the indexing below if fewer than two calls were recorded.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "CloseServer(9)");
    EXPECT_EQ(calls[1], "ConnectServer(\"demo-server\")");
    EXPECT_EQ(ConnectionState.connection, 4);
    EXPECT_EQ(calls.back(), "CloseServer(4)");
}

// The old connection is closed before the new attempt, so a failure leaves none at all: connected
// falls to 0 while connection keeps the failing result, -3. It is connected, not connection, that
// tells whether there is one.
TEST_F(ConnectFlowTest, failed_reconnect_leaves_no_connection_and_table_then_asks_for_a_server) {
    fake::Scripted().connectResult = -3;
    fake::Scripted().errorText = "could not reach demo-server";
    w32::robot::Then([] {
        ConnectionState.connected = 1;
        ConnectionState.connection = 9;
        std::strcpy(ConnectionState.tableName, "old_table");
    });
    user_steps::ConnectToProposedServer();
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(Caption(box), "Error in KORVO");
        EXPECT_EQ(BoxText(box), "could not reach demo-server");
        EXPECT_EQ(Caption(GetWindow(box, GW_OWNER)), "Connect to a Server:");
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] { EXPECT_EQ(Caption(Active()), "Connect to a Server:"); });
    w32::robot::Key("Escape");
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(Caption(box), "Error in Dialog");
        EXPECT_EQ(BoxText(box), "Must Select a server first");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        HWND tables = FindWindowA(nullptr, "Table Selection");
        EXPECT_TRUE(tables == nullptr || !IsWindowVisible(tables));  // never shown
    });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    // No CloseServer stands at the end, because Exit finds connected at 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CloseServer(9)", "ConnectServer(\"demo-server\")", "GetErrorText"}));
    EXPECT_EQ(ConnectionState.connected, 0);
    EXPECT_EQ(ConnectionState.connection, -3);
    EXPECT_STREQ(ConnectionState.tableName, "");
}

// Cancelling the choice undoes the connect: the new connection is closed at once, connected is 0
// and the previous database name is kept. The connect dialog remains with its text, so the same
// server can be tried again.
TEST_F(ConnectFlowTest, cancelled_database_choice_closes_and_keeps_connect_open_and_the_old_name) {
    std::strcpy(ConnectionState.databaseName, "earlier");
    user_steps::ConnectToProposedServer();
    w32::robot::Key("Escape");
    w32::robot::Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(Caption(dialog), "Connect to a Server:");
        EXPECT_EQ(ItemText(dialog, CTL_SERVER_NAME), "demo-server");
        EXPECT_EQ(ConnectionState.connected, 0);
    });
    w32::robot::Key("Return");  // a new attempt from the same dialog
    w32::robot::Then([&] { EXPECT_EQ(Caption(Active()), "Database Selection"); });
    w32::robot::Close();  // the close box cancels as Escape does
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    // Both attempts must leave the same calls, each ending in its own CloseServer; Exit adds none,
    // since nothing is connected by then.
    std::vector<std::string> once = Concat({"ConnectServer(\"demo-server\")"}, kListTwoDatabases);
    once.push_back("CloseServer(0)");
    EXPECT_EQ(Calls(), Concat(once, once));
    EXPECT_STREQ(ConnectionState.databaseName, "earlier");
    EXPECT_EQ(ConnectionState.connected, 0);
}

// A refused name is still left in databaseName and the connection stays open, so databaseName
// holds what was asked for, not what the server accepted.
TEST_F(ConnectFlowTest, typed_database_refused_by_the_server_keeps_the_dialog_open) {
    fake::Scripted().selectResult = -1;
    fake::Scripted().errorText = "unknown database";
    user_steps::ConnectToProposedServer();
    w32::robot::Then([&] { SetDlgItemTextA(Active(), CTL_DATABASE_LIST, "not_listed"); });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(BoxText(box), "unknown database");
        EXPECT_EQ(Caption(GetWindow(box, GW_OWNER)), "Database Selection");
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        EXPECT_EQ(Caption(Active()), "Database Selection");
        EXPECT_STREQ(ConnectionState.databaseName, "not_listed");
        EXPECT_EQ(ConnectionState.connected, 1);
    });
    // One Escape for the database dialog, one for the connect dialog under it.
    w32::robot::Key("Escape");
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SelectDatabase(0, \"not_listed\")"), calls.end());
}

TEST_F(ConnectFlowTest, empty_server_name_is_refused_and_closes_nothing) {
    // IP stands under another section here, so the lookup in [Server] finds nothing and the field
    // starts empty.
    WriteProfile("[Other]\nIP=elsewhere\n");
    // With connected at 1, closing the old connection before checking the name would show up as a
    // recorded CloseServer.
    w32::robot::Then([] { ConnectionState.connected = 1; });
    w32::robot::Menu("Database", "Connect...");
    w32::robot::Then([&] { EXPECT_EQ(ItemText(Active(), CTL_SERVER_NAME), ""); });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(Caption(box), "Error in Dialog");
        EXPECT_EQ(BoxText(box), "Connection must be entered");
        EXPECT_EQ(Caption(GetWindow(box, GW_OWNER)), "Connect to a Server:");
    });
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    // Set back before Exit, which would otherwise close the pretended connection and put a call
    // into a log that has to be empty.
    w32::robot::Then([] { ConnectionState.connected = 0; });
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ConnectFlowTest, names_of_a_hundred_characters_are_cut_to_ninety_nine) {
    // Both names pass the limit: 120 characters lose 21, and 100, the shortest length that is cut,
    // lose one. The string must live until Run returns, as the queued step holds a reference to
    // it.
    std::string longName(120, 's');
    w32::robot::Menu("Database", "Connect...");
    w32::robot::Then([&] { SetDlgItemTextA(Active(), CTL_SERVER_NAME, longName.c_str()); });
    w32::robot::Key("Return");
    w32::robot::Then([&] { SetDlgItemTextA(Active(), CTL_DATABASE_LIST, std::string(100, 'd').c_str()); });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "ConnectServer(\"" + std::string(99, 's') + "\")");
    EXPECT_EQ(std::string(ConnectionState.databaseName), std::string(99, 'd'));
}

// With no databases the field is empty and OK has nothing to take. A message box without an owner
// does not disable the dialog behind it, in contrast to the error boxes that belong to a dialog.
TEST_F(ConnectFlowTest, no_owner_box_leaves_the_database_dialog_usable) {
    fake::Scripted().databases = {};
    user_steps::ConnectToProposedServer();
    w32::robot::Then([&] { EXPECT_EQ(ItemText(Active(), CTL_DATABASE_LIST), ""); });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(BoxText(box), "No Database Selected");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        HWND dialog = FindWindowA(nullptr, "Database Selection");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsWindowEnabled(dialog));
        EXPECT_STREQ(ConnectionState.databaseName, "");
    });
    // Three windows go from the top down: the box, the database dialog, whose cancelling closes
    // the connection, and the connect dialog.
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(ConnectionState.connected, 0);
}

// A listing that fails at once, unlike one cut short after some rows, ends the database dialog and
// the connect dialog together, yet the connection stays open. There is no result to free, so
// FreeResult is absent from the calls, and CloseServer comes from Exit.
TEST_F(ConnectFlowTest, failed_database_listing_ends_both_dialogs_with_the_connection_open) {
    fake::Scripted().failListDatabases = true;
    fake::Scripted().errorText = "permission denied to list databases";
    user_steps::ConnectToProposedServer();
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(BoxText(box), "permission denied to list databases");
        EXPECT_EQ(Caption(box), "Error in KORVO");
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        EXPECT_EQ(Active(), MainWindow());
        EXPECT_EQ(FindWindowA(nullptr, "Connect to a Server:"), nullptr);
        EXPECT_EQ(ConnectionState.connected, 1);
    });
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ConnectServer(\"demo-server\")", "ListDatabases(0)", "GetErrorText",
                                                "CloseServer(0)"}));
}

TEST_F(ConnectFlowTest, table_list_is_sorted_and_enter_draws_the_first_sorted_table) {
    // Setting the flag skips the connect dialogs; connection is still 0, hence the 0 in
    // ListTables(0).
    w32::robot::Then([] { ConnectionState.connected = 1; });
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(Caption(dialog), "Table Selection");
        EXPECT_STREQ(ConnectionState.tableName, "");
        char entry[64] = {};
        const char *sorted[] = {"alpha", "Mid", "zeta"};
        for (int i = 0; i < 3; ++i) {
            SendDlgItemMessageA(dialog, CTL_TABLE_LIST, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
            EXPECT_STREQ(entry, sorted[i]);
        }
        EXPECT_EQ(ItemText(dialog, CTL_TABLE_LIST), "alpha");
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        EXPECT_EQ(Active(), MainWindow());
        // Counts black pixels in the strip where the field's line is expected; more than five
        // means that something was drawn there.
        EXPECT_GT(BlackPixels(MainWindow(), RECT{1, 36, 280, 52}), 5);  // the "id" line
    });
    EXPECT_EQ(RunToExit(), 0);
    // Three tables take four FetchRow calls and one field takes two FetchField calls, the last of
    // each finding the end. ListFields follows once the table is chosen.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ListTables(0)", "FetchRow", "FetchRow", "FetchRow", "FetchRow",
                                                "FreeResult", "GetErrorText", "ListFields(0, \"alpha\")", "FetchField",
                                                "FetchField", "FreeResult", "GetErrorText", "CloseServer(0)"}));
}

TEST_F(ConnectFlowTest, enter_takes_the_table_that_sorts_first_with_symbols_before_digits) {
    // By character code the digit 2 (0x32) comes before the underscore (0x5F), so a plain byte
    // comparison would propose 2019_sales; the expected order puts the symbol first.
    fake::Scripted().tables = {"2019_sales", "co-op", "_archive"};
    w32::robot::Then([] { ConnectionState.connected = 1; });
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] { EXPECT_EQ(ItemText(Active(), CTL_TABLE_LIST), "_archive"); });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ListTables(0)", "FetchRow", "FetchRow", "FetchRow", "FetchRow",
                                                "FreeResult", "GetErrorText", "ListFields(0, \"_archive\")",
                                                "FetchField", "FetchField", "FreeResult", "GetErrorText",
                                                "CloseServer(0)"}));
}

namespace {

// A null key stands for the close box. With failList set, the key answers the error box, and the
// dialog has to go away with it.
struct TableWayOut {
    const char *name;
    bool failList;
    const char *key;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const TableWayOut &c, std::ostream *os) { *os << c.name; }

class TableDialogWayOut : public ConnectFlowTest, public ::testing::WithParamInterface<TableWayOut> {};

}  // namespace

// A table chosen earlier is given up as well: opening the dialog and leaving it without a choice
// ends with tableName empty.
TEST_P(TableDialogWayOut, every_way_out_of_the_table_dialog_without_a_choice_draws_nothing) {
    const TableWayOut &c = GetParam();
    fake::Scripted().failListTables = c.failList;
    fake::Scripted().errorText = "no database is current";
    w32::robot::Then([] {
        ConnectionState.connected = 1;
        std::strcpy(ConnectionState.tableName, "chosen_before");
    });
    w32::robot::Menu("Database", "Table...");
    if (c.failList) {
        w32::robot::Then([&] {
            HWND box = Active();
            EXPECT_EQ(BoxText(box), "no database is current") << c.name;
            EXPECT_EQ(Caption(GetWindow(box, GW_OWNER)), "Table Selection") << c.name;
        });
    }
    if (c.key)
        w32::robot::Key(c.key);
    else
        w32::robot::Close();
    w32::robot::Then([&] { EXPECT_EQ(Active(), MainWindow()) << c.name; });
    EXPECT_EQ(RunToExit(), 0) << c.name;
    std::vector<std::string> calls = Calls();
    // Drawing a table starts with ListFields, so its absence shows that no drawing was begun.
    for (const std::string &call : calls) EXPECT_EQ(call.find("ListFields"), std::string::npos) << c.name;
    EXPECT_STREQ(ConnectionState.tableName, "") << c.name;
}

// GoogleTest names may hold letters, digits and underscores, so names with a space, such as close
// box, go through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Ways, TableDialogWayOut,
    ::testing::Values(TableWayOut{"cancel", false, "Escape"}, TableWayOut{"close box", false, nullptr},
                      TableWayOut{"failed listing", true, "Return"}),
    [](const ::testing::TestParamInfo<TableWayOut> &info) { return korvo_test::CaseName(info.param.name); });

// OK on an empty field is refused and does not end the dialog: Return dismisses the box, and it
// still takes Escape to leave the dialog itself.
TEST_F(ConnectFlowTest, empty_table_field_asks_for_a_table_and_keeps_the_dialog) {
    fake::Scripted().tables = {};
    w32::robot::Then([] { ConnectionState.connected = 1; });
    w32::robot::Menu("Database", "Table...");
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(BoxText(box), "No Table Selected");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        EXPECT_TRUE(IsWindowEnabled(FindWindowA(nullptr, "Table Selection")));
    });
    w32::robot::Key("Return");
    w32::robot::Key("Escape");
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_STREQ(ConnectionState.tableName, "");
}

// The field takes names that are not in the list. Of 130 characters 99 reach ListFields, and its
// failure is reported in a box owned by the main window rather than by the table dialog.
TEST_F(ConnectFlowTest, typed_table_name_is_handed_on_and_a_long_one_cut) {
    fake::Scripted().failListFields = true;
    fake::Scripted().errorText = "no such table";
    w32::robot::Then([] { ConnectionState.connected = 1; });
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] { SetDlgItemTextA(Active(), CTL_TABLE_LIST, std::string(130, 't').c_str()); });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(BoxText(box), "no such table");
        EXPECT_EQ(GetWindow(box, GW_OWNER), MainWindow());
    });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ListFields(0, \"" + std::string(99, 't') + "\")"), calls.end());
}

// With 200,000 tables, typing a name's first characters brings its entry
// into view, and Down selects it: that is how a user reaches one.
TEST_F(ConnectFlowTest, among_two_hundred_thousand_tables_typed_characters_and_down_reach_a_table) {
    std::vector<std::string> names;
    for (int i = 0; i < 200000; ++i) {
        char name[16];
        // 7919 shares no factor with 200000, so the remainders meet each number from 0 to 199999
        // once, in scrambled order: i = 1 gives t007919 and i = 26 gives t005894. The largest
        // product, 199999 * 7919 = 1583792081, still fits in a 32-bit int.
        std::snprintf(name, sizeof name, "t%06d", (i * 7919) % 200000);
        names.push_back(name);
    }
    fake::Scripted().tables = names;
    w32::robot::Then([] { ConnectionState.connected = 1; });
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] { EXPECT_EQ(ItemText(Active(), CTL_TABLE_LIST), "t000000"); });
    w32::robot::Key("Shift+Tab");  // from OK round to the field, its text selected
    w32::robot::Type("t1234");
    w32::robot::Then([&] {
        HWND combo = GetDlgItem(Active(), CTL_TABLE_LIST);
        // Typing scrolls the list but selects nothing yet; the selection comes with Down.
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        // The numbers are padded to six digits, so in sorted order t123400 stands at index 123400.
        // A top index from 123381 to 123400 puts it within the first 20 rows from the top.
        const LRESULT top = SendMessageA(combo, CB_GETTOPINDEX, 0, 0);
        EXPECT_LE(top, 123400);
        EXPECT_GT(top, 123400 - 20);
    });
    w32::robot::Key("Down");
    w32::robot::Then([&] { EXPECT_EQ(ItemText(Active(), CTL_TABLE_LIST), "t123400"); });
    w32::robot::Key("Return");
    EXPECT_EQ(RunToExit(), 0);
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ListFields(0, \"t123400\")"), calls.end());
}

// A listing that fails part-way: the dialog reports the library's text,
// owned by itself, and stays open with the names it received.
struct CutListing {
    const char *name;
    bool databases;  // else the tables
    // Rows handed out before the failure; 0 fails before the first row.
    size_t failAfter;
    std::vector<std::string> kept;  // sorted
};

void PrintTo(const CutListing &c, std::ostream *os) { *os << c.name; }

class CutListingTest : public ConnectFlowTest, public ::testing::WithParamInterface<CutListing> {};

// Whatever arrived stays usable: the names are sorted, the first is proposed and OK takes it. Even
// with no names received the dialog stays, whereas a listing call that itself fails ends it.
TEST_P(CutListingTest, listing_cut_short_reports_and_the_dialog_stays_with_the_names_received) {
    const CutListing &c = GetParam();
    fake::Scripted().errorText = "database is locked";
    (c.databases ? fake::Scripted().databasesFailAfter : fake::Scripted().tablesFailAfter) = c.failAfter;
    const char *caption = c.databases ? "Database Selection" : "Table Selection";
    int list = c.databases ? CTL_DATABASE_LIST : CTL_TABLE_LIST;
    // The database dialog is reached through a real connect step; the table dialog needs just the
    // connected flag.
    if (c.databases) {
        user_steps::ConnectToProposedServer();
    } else {
        w32::robot::Then([] { ConnectionState.connected = 1; });
        w32::robot::Menu("Database", "Table...");
    }
    w32::robot::Then([&] {
        HWND box = Active();
        EXPECT_EQ(Caption(box), "Error in KORVO");
        EXPECT_EQ(BoxText(box), "database is locked");
        EXPECT_EQ(Caption(GetWindow(box, GW_OWNER)), caption);
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(Caption(dialog), caption);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        std::vector<std::string> entries;
        int count = int(SendDlgItemMessageA(dialog, list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char entry[64] = {};
            SendDlgItemMessageA(dialog, list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
            entries.push_back(entry);
        }
        EXPECT_EQ(entries, c.kept);
        EXPECT_EQ(ItemText(dialog, list), c.kept.empty() ? "" : c.kept[0]);
    });
    // With no names, OK would raise the box about a missing choice, so this case leaves by Escape.
    if (c.kept.empty()) {
        w32::robot::Key("Escape");
    } else {
        w32::robot::Key("Return");  // the dialog works on: OK takes the first name
        w32::robot::Then([&] { EXPECT_EQ(Active(), MainWindow()); });
    }
    EXPECT_EQ(RunToExit(), 0);
    std::vector<std::string> calls = Calls();
    if (!c.kept.empty()) {
        std::string chosen = c.databases ? "SelectDatabase(0, \"" + c.kept[0] + "\")"
                                         : "ListFields(0, \"" + c.kept[0] + "\")";
        EXPECT_NE(std::find(calls.begin(), calls.end(), chosen), calls.end()) << chosen;
    }
    // The result of a listing cut short has to be freed as well; one left open would be counted
    // here.
    EXPECT_EQ(fake::OpenResults(), 0);
}

// The names received follow the scripted order, not the sorted one: after one database that is
// sales, after two tables zeta and alpha, shown as alpha, zeta. With the failure after all three
// tables, the list is complete and the error alone sets it apart from a clean listing.
INSTANTIATE_TEST_SUITE_P(Listings, CutListingTest,
                         ::testing::Values(CutListing{"databases_after_one", true, 1, {"sales"}},
                                           CutListing{"tables_after_two", false, 2, {"alpha", "zeta"}},
                                           CutListing{"tables_after_all_three", false, 3, {"alpha", "Mid", "zeta"}},
                                           CutListing{"tables_before_the_first", false, 0, {}}),
                         [](const auto &info) { return std::string(info.param.name); });
