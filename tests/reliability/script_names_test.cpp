// Names in a script the System font lacks, under the real program on the
// real library over SQLite: the Table Selection list and the sheet draw
// the characters themselves, not missing-glyph boxes.
#include <cstdlib>

#include "dialog_ids.h"
#include "gdi_canvas.h"
#include "real_program_fixture.h"
#include "sqlite_files.h"
#include "user_steps.h"

namespace {

constexpr char kTable[] = "顧客";
constexpr char kField[] = "名前";
constexpr char kTwoBoxes[] = "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD";  // U+10FFFD, which no font has

// Black pixels that DrawTextA leaves for `text` in `font` at the left top,
// from column `from` on.
int InkOf(const char *text, HFONT font, int from = 0) {
    Canvas c(300, 20);
    SelectObject(c.dc, font);
    RECT cell{0, 0, 300, 20};
    DrawTextA(c.dc, text, -1, &cell, DT_NOPREFIX);
    int n = 0;
    for (int y = 0; y < c.surface.height; ++y)
        for (int x = from; x < c.surface.width; ++x) n += c.At(x, y) == 0x000000;
    return n;
}

// Pixels of a window's client rectangle `r` that differ from `background`.
int InkIn(HWND window, const RECT &r, COLORREF background) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += w32::robot::ClientPixel(window, x, y) != background;
    return n;
}

using ScriptNamesTest = ScratchServerProgramTest;

}  // namespace

TEST_F(ScriptNamesTest, cjk_table_and_field_names_draw_as_glyphs_in_the_table_list_and_on_the_sheet) {
    korvo_test::ExecuteSqlite(server + "/shop", std::string("CREATE TABLE \"") + kTable + "\" (\"" + kField + "\" TEXT)");
    std::string listed;
    int listInk = -1, listExpected = -2, listBoxes = -3;
    int fieldInk = -1, fieldExpected = -2, fieldBoxes = -3;
    user_steps::ConnectToProposedServer();
    user_steps::ChooseDatabase("shop");
    w32::robot::Menu("Database", "Table...");
    w32::robot::Then([&] {
        HWND combo = GetDlgItem(Active(), CTL_TABLE_LIST);
        char text[64] = "";
        SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        listed = text;
        // The list's first line, inside the focus rectangle.
        HWND list = nullptr;
        for (HWND child = GetWindow(combo, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[16] = "";
            GetClassNameA(child, cls, sizeof cls);
            if (strcasecmp(cls, "LISTBOX") == 0) list = child;
        }
        ASSERT_NE(list, nullptr);
        RECT item{};
        ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)), LB_ERR);
        InflateRect(&item, -1, -1);
        const bool selected = SendMessageA(list, LB_GETCURSEL, 0, 0) == 0;
        listInk = InkIn(list, item, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
        listExpected = InkOf(kTable, font);
        listBoxes = InkOf(kTwoBoxes, font);
    });
    w32::robot::Key("Return");
    w32::robot::Then([&] {
        // The first field's name cell, in the System font, right of the
        // sheet's frame.
        fieldInk = InkIn(Active(), RECT{1, 36, 280, 52}, RGB(255, 255, 255));
        HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        fieldExpected = InkOf(kField, system, 1);
        fieldBoxes = InkOf(kTwoBoxes, system, 1);
    });
    user_steps::Exit();
    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(listed, kTable);
    EXPECT_EQ(listInk, listExpected);
    EXPECT_NE(listInk, listBoxes);
    EXPECT_EQ(fieldInk, fieldExpected);
    EXPECT_NE(fieldInk, fieldBoxes);
}
