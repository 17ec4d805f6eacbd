// A whole session on the SDL display, as a person at a desktop has it:
// real key and mouse events from xdotool, windows waited for by title,
// against a PostgreSQL server started here.  Every step the person takes
// is also written down as a W32_SCRIPT line; the headless display replays
// that script, and its render of the sheet is what the screenshot must
// show.  No window manager runs, so desktop windows sit exactly where the
// layer places its windows and one set of screen coordinates serves both.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "desktop.h"
#include "dialog_ids.h"
#include "layout_dump.h"
#include "postgres_server.h"
#include "program_names.h"
#include "scratch_directory.h"
#include "settings_ids.h"
#include "text_files.h"

using namespace desktop;

namespace {

using korvo_test::kConnectTitle;
using korvo_test::kDatabaseTitle;
using korvo_test::kMainTitle;
using korvo_test::kSetupTitle;
using korvo_test::kTablesTitle;
const char kAddress[] = "127.0.0.1";
const int kOk = 1;  // IDOK
const uint32_t kHighlight = 0x000080;  // the selected line of a list
// The Database menu's items, top to bottom.
enum DatabaseItem { kConnect, kTable, kSetup, kExit, kDatabaseItems };

using korvo_test::ReadFile;
const auto &Quoted = korvo_test::ShellQuoted;

bool Showing(const std::string &title) {
    return !Shell("xdotool search --onlyvisible --name " + Quoted("^" + title + "$") + " 2>/dev/null").empty();
}

bool Gone(const std::string &title) {
    return WaitFor([&] { return !Showing(title); }, 5000);
}

// What the person does, done with xdotool and written down as the same
// action for the headless display.  A script's click is in the client
// coordinates of the active window, whose client area starts on the
// screen at `client`'s corner.
class Person {
public:
    void Click(int x, int y, Geometry client) {
        Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        script_ << "click " << x - client.x << " " << y - client.y << "\n";
    }
    void Type(const std::string &text) {
        Shell("xdotool type --delay 20 " + Quoted(text));
        script_ << "type \"" << text << "\"\n";
    }
    void Key(const std::string &key) {
        Shell("xdotool key " + key);
        script_ << "key " << key << "\n";
    }
    std::string Script() const { return script_.str(); }

private:
    std::ostringstream script_;
};

// The top of the first line and the line height of a list whose first
// line is selected, as the screen shows it; false when no line is.
bool SelectedLine(const Image &shot, const layout::Box &list, int *top, int *height) {
    int x = list.right - 10;
    int y = list.top;
    while (y < list.bottom && shot.At(x, y) != kHighlight) ++y;
    int end = y;
    while (end < list.bottom && shot.At(x, end) == kHighlight) ++end;
    *top = y;
    *height = end - y;
    return *height > 0;
}

// The texts a W32_TRACE shows drawn at the left edge: the sheet's first
// column, header first.
std::vector<std::string> FirstColumn(const std::string &trace) {
    std::vector<std::string> texts;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        size_t text = line.find(" text=\"");
        if (line.rfind("DrawTextA 0,", 0) != 0 || text == std::string::npos) continue;
        std::string value = line.substr(text + 7);
        texts.push_back(value.substr(0, value.rfind('"')));
    }
    return texts;
}

class DesktopSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new korvo_test::PostgresServer;
        server_->Start();
        server_->Execute("postgres", "CREATE DATABASE catalog");
        server_->Execute("postgres", "CREATE DATABASE library");
        server_->Execute("library",
                         "CREATE TABLE authors (id serial PRIMARY KEY, name text);"
                         "CREATE TABLE books (id serial PRIMARY KEY, title varchar(80) NOT NULL, pages integer,"
                         " price numeric(6,2), published date, author_id integer NOT NULL);"
                         "CREATE TABLE loans (book_id integer, due date)");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        scratchDirectory_ = std::make_unique<korvo_test::TempDirectory>("desktop-session");
        scratch_ = scratchDirectory_->path();
        std::string why;
        ASSERT_TRUE(Start(&why)) << why;
    }
    void TearDown() override {
        if (program_.pid > 0) WaitExit(program_, 0);  // ends it if a failure left it running
        Stop();
        scratchDirectory_.reset();
    }

    std::string Port() const { return std::to_string(server_->port()); }
    std::string Profile() const {
        return "[Server]\nIP=" + std::string(kAddress) + "\nPort=" + Port() + "\nUsername=" +
               korvo_test::PostgresServer::kUser + "\n";
    }
    // A fresh Windows directory, holding `profile` as KORVO.INI if given.
    std::string WindowsDirectory(const std::string &name, const std::string &profile = "") {
        std::string dir = scratch_ + "/" + name;
        Shell("mkdir -p '" + dir + "'");
        if (!profile.empty()) std::ofstream(dir + "/KORVO.INI") << profile;
        return dir;
    }

    int RunHeadless(const std::string &windir, const std::string &script, const std::string &trace = "") {
        std::string path = windir + "/steps.w32";
        std::ofstream(path) << script;
        std::vector<std::string> env = {
            "W32_BACKEND=headless", "W32_SCRIPT=" + path, "WINDIR=" + windir, "LD_LIBRARY_PATH=" WKORVO32_DIR,
            "LSAN_OPTIONS=suppressions=" HEADLESS_LSAN_SUPPRESSIONS ":print_suppressions=0"};
        if (!trace.empty()) env.push_back("W32_TRACE=" + trace);
        Program p = Launch(WKORVORS_EXE, env);
        return WaitExit(p, 20000);
    }

    // Where every dialog and control is: the dialogs opened once on the
    // headless display, on a profile that already names the server.
    std::vector<layout::Node> Layout() {
        std::string windir = WindowsDirectory("layout", Profile());
        std::string script = "menu \"Database\" \"Setup...\"\ndump \"" + windir + "/setup\"\nkey Escape\n"
                             "menu \"Database\" \"Connect...\"\ndump \"" + windir + "/connect\"\nkey Return\n"
                             "dump \"" + windir + "/database\"\nkey Return\n"
                             "menu \"Database\" \"Table...\"\ndump \"" + windir + "/tables\"\nkey Escape\n"
                             "menu \"Database\" \"Exit\"\n";
        EXPECT_EQ(RunHeadless(windir, script), 0);
        std::string dumps;
        for (const char *name : {"setup", "connect", "database", "tables"}) dumps += ReadFile(windir + "/" + name);
        return layout::ParseDump(dumps);
    }

    static korvo_test::PostgresServer *server_;
    std::unique_ptr<korvo_test::TempDirectory> scratchDirectory_;
    std::string scratch_;
    Program program_;
};

korvo_test::PostgresServer *DesktopSession::server_ = nullptr;

TEST_F(DesktopSession, setup_connect_and_table_by_hand_draw_the_sheet_the_headless_display_draws) {
    using layout::Box;
    std::vector<layout::Node> tree = Layout();
    Box setupIp = layout::Control(tree, kSetupTitle, CTL_SETUP_IP);
    Box setupPort = layout::Control(tree, kSetupTitle, CTL_SETUP_PORT);
    Box setupUser = layout::Control(tree, kSetupTitle, CTL_SETUP_USERNAME);
    Box setupOk = layout::Control(tree, kSetupTitle, kOk);
    Box connectOk = layout::Control(tree, kConnectTitle, kOk);
    Box databaseOk = layout::Control(tree, kDatabaseTitle, kOk);
    Box databaseList = layout::ChildOf(tree, kDatabaseTitle, CTL_DATABASE_LIST, "LISTBOX");
    Box tableList = layout::ChildOf(tree, kTablesTitle, CTL_TABLE_LIST, "LISTBOX");
    for (const Box &b : {setupIp, setupPort, setupUser, setupOk, connectOk, databaseOk, databaseList, tableList})
        ASSERT_FALSE(b.Empty()) << "a dialog or control is missing from the layout";

    std::string windir = WindowsDirectory("desktop");
    program_ = Launch(WKORVORS_EXE,
                      {"W32_BACKEND=sdl", "WINDIR=" + windir, "LD_LIBRARY_PATH=" WKORVO32_DIR,
                       "LSAN_OPTIONS=suppressions=" DESKTOP_LSAN_SUPPRESSIONS ":print_suppressions=0"});
    unsigned long main = FindWindow(kMainTitle);
    ASSERT_NE(main, 0u) << "no window titled " << kMainTitle;
    Geometry g = GeometryOf(main);
    ASSERT_GT(g.height, kMenuBarHeight);
    Person person;
    // The main window shows its menu bar above the client area.
    Geometry mainClient{g.x, g.y + kMenuBarHeight, g.width, g.height - kMenuBarHeight};

    auto chooseFromDatabaseMenu = [&](DatabaseItem item) -> ::testing::AssertionResult {
        person.Click(g.x + 30, g.y + kMenuBarHeight / 2, mainClient);
        std::vector<unsigned long> popups;
        bool open = WaitFor([&] {
            popups = VisibleWindowsOf("wkorvors");
            std::erase(popups, main);
            return popups.size() == 1;
        }, 5000);
        if (!open) return ::testing::AssertionFailure() << "the Database menu did not open";
        Geometry menu = GeometryOf(popups[0]);
        person.Click(menu.x + 20, menu.y + menu.height * (2 * item + 1) / (2 * kDatabaseItems), mainClient);
        return ::testing::AssertionSuccess();
    };
    // Waits for the dialog and gives it the keyboard, which a window
    // manager would do on the person's first click; without one, the
    // desktop gives it to nobody.  A dialog's desktop window is its client
    // area, and it lies where the layout has the dialog.
    auto dialog = [&](const char *title, Geometry *client) -> ::testing::AssertionResult {
        unsigned long id = FindWindow(title);
        if (id == 0) return ::testing::AssertionFailure() << "no window titled " << title;
        *client = GeometryOf(id);
        Box r = layout::TopLevel(tree, title);
        if (client->x < r.left || client->y < r.top || client->x + client->width > r.right ||
            client->y + client->height > r.bottom)
            return ::testing::AssertionFailure() << title << " is not where the headless display has it";
        Shell("xdotool windowfocus --sync " + std::to_string(id));
        return ::testing::AssertionSuccess();
    };
    auto click = [&](const Box &control, Geometry client) {
        person.Click(control.CenterX(), control.CenterY(), client);
    };
    // Clicks the second line of a list once the screen shows its first
    // line selected.
    auto clickSecondLine = [&](const Box &list, Geometry client) -> ::testing::AssertionResult {
        int top = 0, height = 0;
        if (!WaitFor([&] { return SelectedLine(Screenshot(), list, &top, &height); }, 5000))
            return ::testing::AssertionFailure() << "the list shows no selected line";
        person.Click(list.CenterX(), top + height + height / 2, client);
        return ::testing::AssertionSuccess();
    };

    Geometry client;
    ASSERT_TRUE(chooseFromDatabaseMenu(kSetup));
    ASSERT_TRUE(dialog(kSetupTitle, &client));
    click(setupIp, client);
    person.Type(kAddress);
    click(setupPort, client);
    person.Type(Port());
    click(setupUser, client);
    person.Type(korvo_test::PostgresServer::kUser);
    click(setupOk, client);
    ASSERT_TRUE(Gone(kSetupTitle));
    EXPECT_EQ(ReadFile(windir + "/KORVO.INI"), Profile());

    ASSERT_TRUE(chooseFromDatabaseMenu(kConnect));
    ASSERT_TRUE(dialog(kConnectTitle, &client));
    click(connectOk, client);
    ASSERT_TRUE(dialog(kDatabaseTitle, &client)) << "connecting to " << kAddress << " port " << Port() << " failed";
    ASSERT_TRUE(clickSecondLine(databaseList, client));  // "library", after "catalog"
    click(databaseOk, client);
    ASSERT_TRUE(Gone(kDatabaseTitle));
    ASSERT_TRUE(Gone(kConnectTitle));

    ASSERT_TRUE(chooseFromDatabaseMenu(kTable));
    ASSERT_TRUE(dialog(kTablesTitle, &client));
    ASSERT_TRUE(clickSecondLine(tableList, client));  // "books", after "authors"
    person.Key("Return");
    ASSERT_TRUE(Gone(kTablesTitle));

    // The same steps on the headless display, with what it drew.
    std::string reference = scratch_ + "/headless.png", trace = scratch_ + "/headless.trace";
    std::string replay = WindowsDirectory("headless");
    std::string steps = person.Script() + "snapshot \"" + reference + "\"\nmenu \"Database\" \"Exit\"\n";
    ASSERT_EQ(RunHeadless(replay, steps, trace), 0) << steps;
    EXPECT_EQ(ReadFile(replay + "/KORVO.INI"), Profile());
    EXPECT_EQ(FirstColumn(ReadFile(trace)),
              (std::vector<std::string>{"Field", "id", "title", "pages", "price", "published", "author_id"}))
        << "the headless sheet is not that of books";
    Image headless = ReadImage(reference);
    ASSERT_GT(headless.width, 0);

    Geometry menuBar{g.x, g.y, g.width, kMenuBarHeight};
    Image shot;
    bool same = WaitFor([&] { return SameArea(shot = Screenshot(), headless, mainClient); }, 5000);
    EXPECT_TRUE(same) << "the sheet on the desktop differs from the headless render";
    EXPECT_FALSE(AllOf(shot, mainClient, kWhite)) << "no sheet was drawn";
    EXPECT_TRUE(SameArea(shot, headless, menuBar)) << "the menu bar on the desktop differs from the headless render";

    ASSERT_TRUE(chooseFromDatabaseMenu(kExit));
    EXPECT_EQ(WaitExit(program_, 5000), 0);
    program_ = Program{};
}

}  // namespace
