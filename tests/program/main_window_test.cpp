// The main window: class, title, menu bar, repaints, and the ways out.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "app.h"
#include "app_ids.h"
#include "case_name.h"
#include "core/menubar.h"
#include "core/window.h"
#include "program_fixture.h"
#include "user_steps.h"

TEST_F(ProgramTest, main_window_has_its_class_title_and_white_client_area) {
    w32::robot::Then([&] {
        HWND main = MainWindow();
        ASSERT_NE(main, nullptr);
        char name[64] = {};
        GetClassNameA(main, name, sizeof name);
        EXPECT_STREQ(name, "GenericWClass");
        EXPECT_EQ(GetWindowLongA(main, GWL_STYLE) & WS_OVERLAPPEDWINDOW, LONG(WS_OVERLAPPEDWINDOW));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_EQ(appInstance, GetModuleHandleA(nullptr));
        RECT client;
        GetClientRect(main, &client);
        EXPECT_GT(client.right, 614);
        EXPECT_TRUE(ClientIsWhite(main, client));
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
}

TEST_F(ProgramTest, menu_bar_holds_two_dropdowns_with_their_items_in_order) {
    struct Item {
        const char *text;
        UINT id;
    };
    const Item database[] = {{"&Connect...", CMD_CONNECT}, {"&Table...", CMD_TABLE}, {"&Setup...", CMD_SETUP},
                             {"E&xit", CMD_EXIT}};
    const Item help[] = {{"Display Readme...", CMD_README}, {"&About wkorvors...", CMD_ABOUT}};
    w32::robot::Then([&] {
        HMENU bar = GetMenu(MainWindow());
        ASSERT_EQ(GetMenuItemCount(bar), 2);
        char text[64];
        GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "Database");
        GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "&Help");
        auto check = [&](HMENU popup, const Item *items, int n) {
            ASSERT_EQ(GetMenuItemCount(popup), n);
            for (int i = 0; i < n; ++i) {
                GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
                EXPECT_STREQ(text, items[i].text);
                EXPECT_EQ(GetMenuItemID(popup, i), items[i].id);
                EXPECT_EQ(GetMenuState(popup, UINT(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 0u);
            }
        };
        check(GetSubMenu(bar, 0), database, 4);
        check(GetSubMenu(bar, 1), help, 2);
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
}

TEST_F(ProgramTest, enlarging_paints_only_the_uncovered_strips_white) {
    RECT before{};
    w32::robot::Then([&] {
        HWND main = MainWindow();
        GetClientRect(main, &before);
        HDC dc = GetDC(main);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, before.right, before.bottom);
        ReleaseDC(main, dc);
    });
    w32::robot::Resize(900, 700);
    w32::robot::Then([&] {
        HWND main = MainWindow();
        RECT after;
        GetClientRect(main, &after);
        ASSERT_GT(after.right, before.right);
        ASSERT_GT(after.bottom, before.bottom);
        EXPECT_TRUE(ClientIsWhite(main, RECT{before.right, 0, after.right, after.bottom}));
        EXPECT_TRUE(ClientIsWhite(main, RECT{0, before.bottom, after.right, after.bottom}));
        EXPECT_EQ(BlackPixels(main, before), before.right * before.bottom);
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
}

TEST_F(ProgramTest, minimise_and_restore_leave_a_plain_white_client_area) {
    w32::robot::Then([&] {
        HWND main = MainWindow();
        HDC dc = GetDC(main);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, 300, 200);
        ReleaseDC(main, dc);
    });
    w32::robot::Minimize();
    w32::robot::Then([&] {
        EXPECT_TRUE(IsIconic(MainWindow()));
        RECT client;
        GetClientRect(MainWindow(), &client);
        EXPECT_TRUE(IsRectEmpty(&client));
    });
    w32::robot::Restore();
    w32::robot::Then([&] {
        HWND main = MainWindow();
        EXPECT_FALSE(IsIconic(main));
        RECT client;
        GetClientRect(main, &client);
        EXPECT_TRUE(ClientIsWhite(main, client));
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
}

namespace {

// One case for the show command handed to WinMain, with the window state expected by the time the
// first queued step runs.
struct FirstShow {
    const char *name;
    int show;
    bool iconic, zoomed;
};

// googletest finds this overload through the argument's namespace and prints the case name in
// failure messages in place of the struct's raw bytes.
void PrintTo(const FirstShow &c, std::ostream *os) { *os << c.name; }

class FirstShowCommand : public ProgramTest, public ::testing::WithParamInterface<FirstShow> {};

}  // namespace

TEST_P(FirstShowCommand, show_command_minimised_or_maximised_is_honoured_first) {
    const FirstShow &c = GetParam();
    w32::robot::Then([&] {
        EXPECT_EQ(bool(IsIconic(MainWindow())), c.iconic) << c.show;
        EXPECT_EQ(bool(IsZoomed(MainWindow())), c.zoomed) << c.show;
        // Posts the command with a zero high word, as a menu choice would send it, and so needs no
        // visible menu bar, which a minimised window lacks. Posting also lets this step finish
        // before the exit is handled.
        PostMessageA(MainWindow(), WM_COMMAND, CMD_EXIT, 0);
    });
    EXPECT_EQ(w32::robot::Run(WinMain, "", c.show), 0);
}

// The last argument turns each case's name into part of the test name, so names may contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ShowCommands, FirstShowCommand,
    ::testing::Values(FirstShow{"minimized", SW_SHOWMINIMIZED, true, false},
                      FirstShow{"maximized", SW_SHOWMAXIMIZED, false, true},
                      FirstShow{"default", SW_SHOWDEFAULT, false, false}),
    [](const ::testing::TestParamInfo<FirstShow> &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, exit_without_a_connection_makes_no_library_call) {
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(ProgramTest, exit_with_a_connection_closes_it_once_before_the_window_goes) {
    bool windowAliveAtClose = false;
    fake::Scripted().onCloseServer = [&](int) { windowAliveAtClose = MainWindow() != nullptr; };
    w32::robot::Then([] {
        ConnectionState.connected = 1;
        ConnectionState.connection = 0;
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseServer(0)"});
    EXPECT_TRUE(windowAliveAtClose);
    EXPECT_EQ(ConnectionState.connected, 1);
}

namespace {

class MainWindowClose : public ProgramTest, public ::testing::WithParamInterface<const char *> {};

}  // namespace

// Unlike Exit in the Database menu, these ways out make no library call even with connected set to
// 1, so no CloseServer appears in the log.
TEST_P(MainWindowClose, close_box_and_alt_f4_end_with_zero_and_leave_the_connection) {
    const char *way = GetParam();
    w32::robot::Then([] { ConnectionState.connected = 1; });
    // The parameter is a plain character pointer. Wrapping it in std::string compares the text and
    // not the addresses.
    if (std::string(way) == "close box")
        w32::robot::Close();
    else
        w32::robot::Key("Alt+F4");
    EXPECT_EQ(w32::robot::Run(WinMain), 0) << way;
    // Tells a program that ended by itself from one that was stopped because no steps were left.
    EXPECT_FALSE(w32::robot::UsedUp()) << way;
    EXPECT_TRUE(Calls().empty()) << way;
    EXPECT_EQ(MainWindow(), nullptr) << way;
}

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowClose, ::testing::Values("close box", "Alt+F4"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // Test names cannot hold the space in "close box" or the plus sign in
                             // "Alt+F4", so the parameter cannot serve as a name unchanged.
                             return korvo_test::CaseName(info.param);
                         });

namespace {

// Same lookup as ProgramTest::MainWindow, which is a protected member and so out of reach for the
// free functions below.
HWND TheMainWindow() { return FindWindowA("GenericWClass", korvo_test::kMainTitle); }

// Takes screen coordinates. The button events carry no position and act wherever the cursor is, so
// SetCursorPos has to come first.
void ClickScreen(POINT p) {
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

// The caption's icon: past the 4-pixel frame, 2 pixels in and 3 down.
void ClickIcon() {
    // Only queues the click. The window's position is read when the step runs, since no window
    // exists yet while the test is queueing.
    w32::robot::Then([] {
        RECT r;
        GetWindowRect(TheMainWindow(), &r);
        // GetWindowRect reports screen coordinates, as ClickScreen expects. A window whose corner
        // is at 100,50 is clicked at 112,62.
        ClickScreen(POINT{r.left + 12, r.top + 12});
    });
}

// Queues a click on the middle of the named item in whichever popup is open when the step runs.
// The lambda copies only the pointer, so the text must live until Run has finished; a string
// literal does.
void ClickOpenMenuItem(const char *text) {
    w32::robot::Then([text] {
        HWND popup = w32::OpenPopupMenuWindow();
        RECT item;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(w32::PopupItemRect(popup, text, &item));
        // The item's rectangle is relative to the popup. An item spanning 0 to 100 across and 40
        // to 60 down has its centre at 50,50, which ClientToScreen then shifts by the popup's
        // position.
        POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(popup, &centre);
        ClickScreen(centre);
    });
}

void ExpectPopupOpen(bool open) {
    w32::robot::Then([open] { EXPECT_EQ(w32::OpenPopupMenuWindow() != nullptr, open); });
}

void ExpectWindowMenuOpen() {
    w32::robot::Then([] {
        // "#32768" is the system's window class for popup menus. The owner check below ties the
        // one found to the main window.
        HWND popup = FindWindowA("#32768", nullptr);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(IsWindowVisible(popup));
        EXPECT_EQ(GetWindow(popup, GW_OWNER), TheMainWindow());
    });
}

// A named way to close through the window menu. Calling steps does not act on the window; it
// queues the robot steps for the coming run.
struct WindowMenuWay {
    const char *name;
    std::function<void()> steps;
};

void PrintTo(const WindowMenuWay &w, std::ostream *os) { *os << w.name; }

class WindowMenuClose : public ProgramTest, public ::testing::WithParamInterface<WindowMenuWay> {};

}  // namespace

TEST_P(WindowMenuClose, ends_with_zero_and_leaves_the_connection) {
    w32::robot::Then([] { ConnectionState.connected = 1; });
    // The steps have to be queued here, in the test body: SetUp empties the queue, so anything
    // queued while the parameters were being built would be lost.
    GetParam().steps();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_FALSE(w32::robot::UsedUp());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(MainWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowMenuClose,
    ::testing::Values(WindowMenuWay{"alt_space_then_the_close_mnemonic",
                                    [] {
                                        w32::robot::Key("Alt+Space");
                                        ExpectWindowMenuOpen();
                                        // The mnemonic of "&Close", the last entry of the window
                                        // menu.
                                        w32::robot::Key("c");
                                    }},
                      WindowMenuWay{"alt_space_up_to_close_and_return",
                                    [] {
                                        w32::robot::Key("Alt+Space");
                                        // With nothing selected yet, Up wraps round to the bottom
                                        // of the menu, where Close stands.
                                        w32::robot::Key("Up");
                                        w32::robot::Key("Return");
                                    }},
                      WindowMenuWay{"icon_click_then_a_click_on_close",
                                    [] {
                                        ClickIcon();
                                        ExpectWindowMenuOpen();
                                        ClickOpenMenuItem("Close");
                                    }},
                      WindowMenuWay{"double_click_on_the_icon",
                                    [] {
                                        // Two clicks at the same point count as a double click
                                        // only when they arrive within the system's double-click
                                        // time, so no step may be put between them.
                                        ClickIcon();
                                        ClickIcon();
                                    }}),
    [](const ::testing::TestParamInfo<WindowMenuWay> &info) { return std::string(info.param.name); });

namespace {

// A window state, the command that brings it about, and the menu items expected to be available in
// it, separated by spaces in the order of the items table in the test.
struct WindowMenuState {
    const char *name;
    int showCommand;
    const char *enabled;  // the items that can be chosen
};

void PrintTo(const WindowMenuState &s, std::ostream *os) { *os << s.name; }

class WindowMenuItems : public ProgramTest, public ::testing::WithParamInterface<WindowMenuState> {};

// Joins the item texts with bars. A separator has no text and leaves two bars in a row, as between
// Maximize and Close in the expected string.
std::string MenuTexts(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        out += std::string(i ? "|" : "") + text;
    }
    return out;
}

}  // namespace

TEST_P(WindowMenuItems, are_enabled_as_the_window_state_allows) {
    std::string texts, enabled;
    w32::robot::Then([] {
        ShowWindow(MainWindow(), GetParam().showCommand);
        // Opens the window menu as Alt+Space would. An open menu runs its own message loop, so the
        // message is posted: sending it would hold this step until the menu closed.
        PostMessageA(MainWindow(), WM_SYSCOMMAND, SC_KEYMENU, ' ');
    });
    w32::robot::Then([&] {
        ASSERT_NE(FindWindowA("#32768", nullptr), nullptr);
        // FALSE asks for the window's current menu; TRUE would reset it to the default. It is read
        // while the menu is open, because items are greyed or enabled to suit the window state
        // when it opens.
        HMENU menu = GetSystemMenu(MainWindow(), FALSE);
        texts = MenuTexts(menu);
        const struct {
            UINT command;
            const char *name;
        } items[] = {{SC_RESTORE, "Restore"},   {SC_MOVE, "Move"},         {SC_SIZE, "Size"},
                     {SC_MINIMIZE, "Minimize"}, {SC_MAXIMIZE, "Maximize"}, {SC_CLOSE, "Close"}};
        for (const auto &item : items) {
            // For a command the menu does not contain, GetMenuState returns all bits set. The grey
            // bit is then set as well, and the item is left out of the enabled list.
            if (!(GetMenuState(menu, item.command, MF_BYCOMMAND) & MF_GRAYED))
                enabled += std::string(enabled.empty() ? "" : " ") + item.name;
        }
    });
    // No step closes the program, so the run ends with 3 when the steps are used up, the menu
    // still open.
    EXPECT_EQ(w32::robot::Run(WinMain), 3);
    EXPECT_EQ(texts, "&Restore|&Move|&Size|Mi&nimize|Ma&ximize||&Close\tAlt+F4");
    EXPECT_EQ(enabled, GetParam().enabled);
}

// A normal window has nothing to restore, a maximised one cannot be moved, sized or maximised
// again, and a minimised one cannot be sized or minimised again.
INSTANTIATE_TEST_SUITE_P(
    States, WindowMenuItems,
    ::testing::Values(WindowMenuState{"normal", SW_SHOWNORMAL, "Move Size Minimize Maximize Close"},
                      WindowMenuState{"maximized", SW_SHOWMAXIMIZED, "Restore Minimize Close"},
                      WindowMenuState{"minimized", SW_SHOWMINIMIZED, "Restore Move Maximize Close"}),
    [](const ::testing::TestParamInfo<WindowMenuState> &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, command_with_a_nonzero_high_word_goes_to_the_default_handling) {
    w32::robot::Then([] {
        ConnectionState.connected = 1;
        EXPECT_EQ(SendMessageA(MainWindow(), WM_COMMAND, MAKEWPARAM(CMD_EXIT, 1), 0), 0);
        EXPECT_EQ(SendMessageA(MainWindow(), WM_COMMAND, MAKEWPARAM(CMD_ABOUT, 1), 0), 0);
        EXPECT_EQ(SendMessageA(MainWindow(), WM_COMMAND, 4242, 0), 0);
        EXPECT_NE(MainWindow(), nullptr);
        EXPECT_TRUE(fake::Log().empty());
    });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CloseServer(0)"});
}

TEST_F(ProgramTest, arguments_on_the_command_line_change_nothing) {
    std::string plain, withArguments;
    w32::robot::Then([&] { plain = w32::robot::DumpTree(); });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    SetUp();
    w32::robot::Then([&] { withArguments = w32::robot::DumpTree(); });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain, "-x \"KORVO.INI\" --server=elsewhere"), 0);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(plain, withArguments);
}

TEST_F(ProgramTest, keyboard_opens_the_database_menu_and_chooses_exit) {
    // F10 moves the focus to the first entry of the menu bar, Down opens its dropdown, and x is
    // the mnemonic of "E&xit".
    w32::robot::Key("F10");
    w32::robot::Key("Down");
    w32::robot::Then([] {
        HWND popup = FindWindowA("#32768", nullptr);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(IsWindowVisible(popup));
    });
    w32::robot::Key("x");
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_FALSE(w32::robot::UsedUp());
}

namespace {

// A click on a bar item, as a user's press and release on it.
void ClickBarItem(const char *text) {
    w32::robot::Then([text] {
        HWND main = TheMainWindow();
        HMENU bar = GetMenu(main);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char name[64] = "";
            GetMenuStringA(bar, UINT(i), name, sizeof name, MF_BYPOSITION);
            std::string plain(name);
            plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
            if (plain != text) continue;
            RECT r = w32::MenuBarItemRects(w32::WindowFromHandle(main), nullptr)[size_t(i)];
            RECT outer;
            GetWindowRect(main, &outer);
            ClickScreen(POINT{outer.left + (r.left + r.right) / 2, outer.top + (r.top + r.bottom) / 2});
            return;
        }
        ADD_FAILURE() << "no bar item " << text;
    });
}

}  // namespace

// Escape closes the drop-down, a second Escape leaves menu mode; the next
// click on the bar opens the menu again, however soon it comes.
TEST_F(ProgramTest, a_click_after_a_mouse_opened_menu_closed_with_escape_opens_it_again) {
    ClickBarItem("Database");
    ExpectPopupOpen(true);
    w32::robot::Key("Escape");
    ExpectPopupOpen(false);
    w32::robot::Key("Escape");
    ClickBarItem("Database");
    ExpectPopupOpen(true);
    w32::robot::Key("x");
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    EXPECT_FALSE(w32::robot::UsedUp());
}

// Pins down the result that other tests rely on when they tell a real exit (0, steps not used up)
// from a run that was cut off.
TEST_F(ProgramTest, steps_used_up_end_the_run_with_three) {
    w32::robot::Then([] {});
    EXPECT_EQ(w32::robot::Run(WinMain), 3);
    EXPECT_TRUE(w32::robot::UsedUp());
}

// readme.wri is the one beside the program, whatever the current folder.
TEST_F(ProgramTest, display_readme_starts_the_opener_on_the_readme_beside_the_program_without_waiting) {
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string readme = std::string(exe).substr(0, std::string(exe).find_last_of('/') + 1) + "readme.wri";
    std::string elsewhere = windowsDirectory + "/elsewhere";
    mkdir(elsewhere.c_str(), 0755);
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    std::string opener = windowsDirectory + "/opener.sh";
    std::string args = windowsDirectory + "/opener.args";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << args << "'\n";
    chmod(opener.c_str(), 0755);
    setenv("W32_WRITE", opener.c_str(), 1);
    w32::robot::Menu("&Help", "Display Readme...");
    w32::robot::Menu("Help", "Display Readme...");
    w32::robot::Then([] { EXPECT_EQ(GetForegroundWindow(), MainWindow()); });
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    unsetenv("W32_WRITE");
    // Both starts have run by the time the program ended or shortly after.
    std::string seen;
    ASSERT_EQ(chdir(previous), 0);
    for (int i = 0; i < 200 && seen != readme + "|" + readme + "|"; ++i) {
        usleep(10000);
        std::ifstream in(args);
        seen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(seen, readme + "|" + readme + "|");
    EXPECT_TRUE(Calls().empty());
}
