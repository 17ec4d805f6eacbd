// The About box: opened from the Help menu, its texts and layout in
// dialog units, and the four ways out, none of which changes anything.
#include <cstring>

#include "app.h"
#include "app_ids.h"
#include "case_name.h"
#include "gdi/font.h"
#include "program_fixture.h"
#include "user_steps.h"

namespace {

using namespace w32::robot;

// Drives the About box with robot steps that are queued first and carried out when Run starts
// WinMain, so checks inside Then see live windows and lines after Run see what is left. The first
// test compares the box's style, place, size and child controls with a table in dialog units,
// converted with the base units of the box's own font. The parameterised test leaves the box in
// four ways and checks that the connection state and the fake library's log stay as they were.
HWND AboutBox() { return FindWindowA("#32770", "About WKORVORS"); }

std::string TextOf(HWND window) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Rounds to the nearest pixel by adding half the divisor before dividing: 53 units at a base of 7
// over 4 give (371 + 2) / 4 = 93, where plain division would give 92. Widths count in quarters of
// the base width, heights in eighths of the base height.
int Units(int dlu, int base, int divisor) { return (dlu * base + divisor / 2) / divisor; }

}  // namespace

TEST_F(ProgramTest, about_box_from_the_help_menu_shows_its_texts_in_template_layout) {
    // The rows stand in the order of the sibling walk below, not from top to bottom: the line at y
    // 24 comes last. Styles are compared whole, so one extra bit fails a row.
    struct Row {
        const char *text;
        int id, x, y, cx, cy;
        DWORD styles;
    } rows[] = {
        {"Windows Korvo", 0xFFFF, 0, 5, 144, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER},
        {"Schema Display Program", 0xFFFF, 0, 14, 144, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER},
        {"Version 1.0", 0xFFFF, 0, 38, 144, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER},
        {"OK", IDOK, 53, 59, 32, 14, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"Using WINKORVO.DLL", 0xFFFF, 0, 24, 144, 8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER},
    };
    Menu("Help", "About wkorvors...");
    Then([&] {
        HWND about = AboutBox();
        // A failed ASSERT leaves just this lambda; the steps queued after it still run.
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(IsWindowVisible(about));
        EXPECT_EQ(GetWindow(about, GW_OWNER), MainWindow());
        EXPECT_FALSE(IsWindowEnabled(MainWindow()));
        EXPECT_EQ(GetFocus(), GetDlgItem(about, IDOK));
        LONG style = GetWindowLongA(about, GWL_STYLE);
        EXPECT_EQ(style & LONG(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT),
                  LONG(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
        EXPECT_EQ(style & LONG(WS_POPUP), 0);

        // Dialog units of the template's 8 point "System" font.
        SIZE base = w32::FontBaseUnits(reinterpret_cast<HFONT>(SendMessageA(about, WM_GETFONT, 0, 0)));
        RECT client;
        GetClientRect(about, &client);
        EXPECT_EQ(client.right, Units(144, base.cx, 4));
        EXPECT_EQ(client.bottom, Units(75, base.cy, 8));
        // The template's position is that of the client area.
        POINT origin{0, 0}, inner{0, 0};
        ClientToScreen(MainWindow(), &origin);
        ClientToScreen(about, &inner);
        EXPECT_EQ(inner.x - origin.x, Units(22, base.cx, 4));
        EXPECT_EQ(inner.y - origin.y, Units(17, base.cy, 8));

        HWND control = GetWindow(about, GW_CHILD);
        for (const Row &row : rows) {
            SCOPED_TRACE(row.text);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(TextOf(control), row.text);
            EXPECT_EQ(GetDlgCtrlID(control), row.id);
            EXPECT_EQ(DWORD(GetWindowLongA(control, GWL_STYLE)), row.styles);
            RECT r;
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, about, reinterpret_cast<POINT *>(&r), 2);
            EXPECT_EQ(r.left, Units(row.x, base.cx, 4));
            EXPECT_EQ(r.top, Units(row.y, base.cy, 8));
            EXPECT_EQ(r.right - r.left, Units(row.cx, base.cx, 4));
            EXPECT_EQ(r.bottom - r.top, Units(row.cy, base.cy, 8));
            control = GetWindow(control, GW_HWNDNEXT);
        }
        // The walk must be used up after the five rows; a sixth control would show here.
        EXPECT_EQ(control, nullptr);
        // The search wraps round to its start, which makes OK the one tab stop.
        EXPECT_EQ(GetNextDlgTabItem(about, GetDlgItem(about, IDOK), FALSE), GetDlgItem(about, IDOK));
    });
    Key("Escape");
    user_steps::Exit();
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
}

namespace {

class AboutBoxWayOut : public ProgramTest, public ::testing::WithParamInterface<const char *> {};

}  // namespace

TEST_P(AboutBoxWayOut, about_box_ends_on_ok_enter_escape_or_close_box_and_changes_nothing) {
    const char *way = GetParam();
    ConnectionState.connected = 1;
    ConnectionState.connection = 5;
    std::strcpy(ConnectionState.tableName, "orders");
    Menu("Help", "About wkorvors...");
    Then([] { ASSERT_NE(AboutBox(), nullptr); });
    // The parameter is itself a key name except for these two values, which need another kind of
    // step.
    if (std::strcmp(way, "OK") == 0)
        ClickControl(IDOK);
    else if (std::strcmp(way, "close box") == 0)
        Close();
    else
        Key(way);
    Then([] {
        EXPECT_EQ(AboutBox(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(MainWindow()));
        EXPECT_EQ(GetActiveWindow(), MainWindow());
        EXPECT_EQ(ConnectionState.connected, 1);
        EXPECT_EQ(ConnectionState.connection, 5);
        EXPECT_STREQ(ConnectionState.tableName, "orders");
        EXPECT_TRUE(fake::Log().empty());
    });
    Close();  // the main window: no library call either
    EXPECT_EQ(w32::robot::Run(WinMain), 0);
    // The state said connected, yet leaving by the main window's close box sends no CloseServer,
    // unlike Exit from the menu.
    EXPECT_TRUE(fake::Log().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxWayOut, ::testing::Values("OK", "Return", "Escape", "close box"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return korvo_test::CaseName(info.param);
                         });
