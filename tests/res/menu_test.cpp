// Menus from test.rc and from damaged templates, and the menu API on them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "template_bytes.h"

namespace {

// Loads menus from compiled and hand-built templates and runs the Windows menu calls on them.
// Describe walks a menu depth first and turns it into lines of text, so a test can compare a whole
// tree in one step. Damaged templates go straight to w32::LoadMenuTemplate, which takes a size and
// must give a null handle for them. Menus outlive the test body that made them, so the fixture
// resets them after each test.
class MenuTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ended the test early, so tests need not destroy the menus
    // they make.
    void TearDown() override { w32::ResetMenus(); }
};

// One line per item, indented by level: text, identifier and state.
void Describe(HMENU menu, int level, std::vector<std::string> *lines) {
    // For an invalid handle the count is -1, so the loop does not run and no lines are added.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64];
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        char line[160];
        // The "%*s" prints an empty string padded to level * 2 columns, which makes the
        // indentation. A pop-up has no identifier of its own and shows as id=-1.
        std::snprintf(line, sizeof line, "%*s\"%s\" id=%d state=0x%X", level * 2, "", text, int(GetMenuItemID(menu, i)),
                      GetMenuState(menu, UINT(i), MF_BYPOSITION));
        lines->push_back(line);
        // A submenu's lines follow directly after the item that opens it. The recursion has no
        // guard against cycles, so a menu that contains itself must not be passed in.
        if (HMENU sub = GetSubMenu(menu, i)) Describe(sub, level + 1, lines);
    }
}

std::vector<std::string> Describe(HMENU menu) {
    std::vector<std::string> lines;
    Describe(menu, 0, &lines);
    return lines;
}

TEST_F(MenuTest, sample_menu_loads_as_its_rc_file_says) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "samplemenu");
    ASSERT_NE(menu, nullptr);
    // Only the top menu is a bar; the menus hanging from it are pop-ups, as the last check of this
    // test shows for the first one.
    EXPECT_FALSE(w32::MenuFromHandle(menu)->isPopup);
    // A pop-up's state holds its item count in the second byte.
    std::vector<std::string> expected = {
        "\"&File\" id=-1 state=0x410",
        "  \"&Open...\" id=201 state=0x0",
        "  \"\" id=0 state=0x800",
        "  \"&Recent\" id=-1 state=0x210",
        "    \"First\" id=211 state=0x0",
        "    \"Zweite Datei (\u00fc)\" id=212 state=0x1",
        "  \"E&xit\" id=203 state=0x8",
        "\"&Now\" id=300 state=0x0",
        "\"&Help\" id=-1 state=0x110",
        "  \"&About...\" id=100 state=0x0",
    };
    // For example, &File has four items, so its state is 4 in the second byte plus MF_POPUP
    // (0x10), giving 0x410. A separator's 0x800 lacks the 0x10 bit, which tells it from a pop-up
    // with eight items.
    EXPECT_EQ(Describe(menu), expected);
    EXPECT_TRUE(w32::MenuFromHandle(GetSubMenu(menu, 0))->isPopup);
}

TEST_F(MenuTest, menu_by_ordinal_and_missing_menu) {
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(7));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Describe(menu), std::vector<std::string>{"\"Only\" id=1 state=0x0"});

    // Clears the error first, so that the code checked below must come from this call.
    SetLastError(0);
    EXPECT_EQ(LoadMenuA(nullptr, "NOSUCHMENU"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(MenuTest, every_truncation_of_a_template_is_rejected_and_leaves_no_menu) {
    HRSRC found = FindResourceA(nullptr, "SAMPLEMENU", RT_MENU);
    ASSERT_NE(found, nullptr);
    auto *data = static_cast<const uint8_t *>(LockResource(LoadResource(nullptr, found)));
    std::vector<uint8_t> bytes(data, data + SizeofResource(nullptr, found));
    // Marks the start of the range of handles that is searched at the end.
    HMENU before = CreateMenu();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        HMENU menu = w32::LoadMenuTemplate(prefix.data(), prefix.size());
        // Four bytes hold the version and the header offset, and an empty item list is accepted
        // after them. This menu has to be destroyed, since its handle falls into the range checked
        // below.
        if (cut == 4) {
            // The header alone is a menu without items.
            EXPECT_EQ(GetMenuItemCount(menu), 0);
            DestroyMenu(menu);
        } else {
            EXPECT_EQ(menu, nullptr) << "cut at " << cut;
        }
    }
    // Handles are handed out in sequence: none made on the way is alive.
    HMENU after = CreateMenu();
    for (auto h = uintptr_t(before) + 1; h < uintptr_t(after); ++h) EXPECT_FALSE(IsMenu(reinterpret_cast<HMENU>(h)));
}

struct DamagedMenu {
    const char *label;
    std::vector<uint8_t> bytes;
};

TEST_F(MenuTest, damaged_or_extended_templates_are_rejected) {
    TemplateBytes deep;
    deep.Word(0).Word(0);
    // A pop-up item has no identifier word, and its own items follow its text directly. A thousand
    // in a row therefore nest a thousand levels deep.
    for (int i = 0; i < 1000; ++i) deep.Word(MF_POPUP).String("p");
    deep.Word(MF_END).Word(1).String("x");

    // The first two words are the version and the header offset. MF_END closes a level, so an item
    // list without it has no end before the bytes run out. A pop-up item must be followed by a
    // list of its own, even when it carries MF_END itself.
    const DamagedMenu cases[] = {
        {"extended form", TemplateBytes().Word(1).Word(4).Dword(0).Word(MF_END).Word(1).String("x").Take()},
        {"header offset past the end", TemplateBytes().Word(0).Word(100).Word(MF_END).Word(1).String("x").Take()},
        {"no item marked as the last", TemplateBytes().Word(0).Word(0).Word(0).Word(1).String("x").Take()},
        {"pop-up without its items", TemplateBytes().Word(0).Word(0).Word(MF_POPUP | MF_END).String("p").Take()},
        {"text without terminator", TemplateBytes().Word(0).Word(0).Word(MF_END).Word(1).Word('x').Take()},
        {"nesting deeper than any menu", deep.Take()},
        {"only half a header", TemplateBytes().Word(0).Take()},
    };
    for (const DamagedMenu &c : cases) {
        SCOPED_TRACE(c.label);
        SetLastError(0);
        EXPECT_EQ(w32::LoadMenuTemplate(c.bytes.data(), c.bytes.size()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(MenuTest, indirect_template_with_header_offset_and_nesting) {
    // The offset of 2 makes the reader skip the 0xAAAA word. MF_END on "B" closes the list of &A,
    // on "b" the list of B, and on "c" the bar.
    std::vector<uint8_t> bytes = TemplateBytes()
                                     .Word(0).Word(2).Word(0xAAAA)  // two bytes the header reserves
                                     .Word(MF_POPUP).String("&A")
                                     .Word(MF_POPUP | MF_END).String("B")
                                     .Word(MF_END | MF_GRAYED).Word(7).String("b")
                                     .Word(MF_END).Word(8).String("c")
                                     .Take();
    // This call takes no size, so it relies on the template being well formed to know where to
    // stop.
    HMENU menu = LoadMenuIndirectA(bytes.data());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> expected = {
        "\"&A\" id=-1 state=0x110",
        "  \"B\" id=-1 state=0x110",
        "    \"b\" id=7 state=0x1",
        "\"c\" id=8 state=0x0",
    };
    // MF_END belongs to the template only: "B" and "b" carry it there, yet their states show just
    // 0x110 and MF_GRAYED.
    EXPECT_EQ(Describe(menu), expected);
}

// ---- the menu API ----------------------------------------------------------------

TEST_F(MenuTest, by_command_reaches_items_in_nested_popups) {
    HMENU menu = LoadMenuA(nullptr, "SAMPLEMENU");
    ASSERT_NE(menu, nullptr);
    // The return value is the state before the call, so the second call reports the check mark set
    // by the first. Item 211 lies two levels below the bar.
    EXPECT_EQ(CheckMenuItem(menu, 211, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 211, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    // Item 212 is grayed in the template, hence the MF_GRAYED answer. The next call then sees the
    // enabled state left by this one.
    EXPECT_EQ(EnableMenuItem(menu, 212, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 212, MF_BYCOMMAND | MF_DISABLED), BOOL(MF_ENABLED));
    EXPECT_EQ(GetMenuState(menu, 212, MF_BYCOMMAND), UINT(MF_DISABLED));
    EXPECT_EQ(GetMenuState(menu, 203, MF_BYCOMMAND), UINT(MF_CHECKED));
    char text[32];
    EXPECT_EQ(GetMenuStringA(menu, 100, text, sizeof text, MF_BYCOMMAND), 9);
    EXPECT_STREQ(text, "&About...");

    // An unknown command gives -1 from the state calls but 0 from GetMenuStringA, which returns a
    // length.
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
    EXPECT_EQ(EnableMenuItem(menu, 999, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuStringA(menu, 999, text, sizeof text, MF_BYCOMMAND), 0);
    // Positions count only the menu passed in. The bar has items 0 to 2, and the fourth item of
    // its first pop-up is not reached.
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), UINT(-1));
}

// `size` is the buffer size including the terminator; `result` is the number of bytes copied
// without it.
struct Cut {
    int size;
    int result;
    const char *text;
};

TEST_F(MenuTest, menu_string_is_cut_at_a_character_boundary) {
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 5, "D\u00fcr"));  // 4 bytes
    const Cut cases[] = {{5, 4, "D\u00fcr"}, {4, 3, "D\u00fc"}, {3, 1, "D"}, {2, 1, "D"}, {1, 0, ""}};
    for (const Cut &c : cases) {
        SCOPED_TRACE(c.size);
        // Filled with x, so that a missing terminator shows up in the comparison.
        char buffer[8] = "xxxxxxx";
        EXPECT_EQ(GetMenuStringA(menu, 5, buffer, c.size, MF_BYCOMMAND), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
    // With no buffer the call reports the full length in bytes, which lets a caller size one.
    EXPECT_EQ(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION), 4);
}

TEST_F(MenuTest, insert_places_items_by_position_or_before_a_command) {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(popup, MF_STRING, 10, "ten"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, UINT_PTR(popup), "&Pop"));
    ASSERT_TRUE(InsertMenuA(bar, 0, MF_BYPOSITION | MF_STRING, 1, "first"));
    // Position -1 is past the end and appends.
    ASSERT_TRUE(InsertMenuA(bar, UINT(-1), MF_BYPOSITION | MF_STRING, 3, "last"));
    // The search for command 10 starts at the bar but finds it in the pop-up, so "nine" goes in
    // there, before "ten".
    ASSERT_TRUE(InsertMenuA(bar, 10, MF_BYCOMMAND | MF_GRAYED, 9, "nine"));
    // At this point the bar holds first, &Pop and last, so position 1 puts the separator in front
    // of &Pop.
    ASSERT_TRUE(InsertMenuA(bar, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_FALSE(InsertMenuA(bar, 77, MF_BYCOMMAND, 8, "nowhere"));
    std::vector<std::string> expected = {
        "\"first\" id=1 state=0x0",
        "\"\" id=0 state=0x800",
        "\"&Pop\" id=-1 state=0x210",
        "  \"nine\" id=9 state=0x1",
        "  \"ten\" id=10 state=0x0",
        "\"last\" id=3 state=0x0",
    };
    EXPECT_EQ(Describe(bar), expected);
    EXPECT_TRUE(w32::MenuFromHandle(popup)->isPopup);
}

TEST_F(MenuTest, delete_destroys_a_popup_and_remove_keeps_it) {
    HMENU bar = CreateMenu();
    HMENU kept = CreatePopupMenu();
    HMENU destroyed = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, UINT_PTR(kept), "kept");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(destroyed), "destroyed");
    AppendMenuA(bar, MF_STRING, 4, "four");

    // Removing only detaches the pop-up, and its handle stays valid. The later items move up by
    // one position.
    EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(kept));
    // A pop-up item answers MF_BYCOMMAND to its menu's handle.
    EXPECT_TRUE(DeleteMenu(bar, UINT(uintptr_t(destroyed)), MF_BYCOMMAND));
    EXPECT_FALSE(IsMenu(destroyed));
    EXPECT_FALSE(DeleteMenu(bar, 5, MF_BYPOSITION));
    EXPECT_EQ(Describe(bar), std::vector<std::string>{"\"four\" id=4 state=0x0"});
}

TEST_F(MenuTest, destroy_menu_destroys_its_submenus_even_through_a_cycle) {
    HMENU menu = LoadMenuA(nullptr, "SAMPLEMENU");
    ASSERT_NE(menu, nullptr);
    HMENU file = GetSubMenu(menu, 0);
    // Index 2 because the separator counts as an item. Both handles are fetched now, since they
    // cannot be reached through the menu once it is destroyed.
    HMENU recent = GetSubMenu(file, 2);
    // Closes a loop from the bar through &File and &Recent back to the bar.
    ASSERT_TRUE(AppendMenuA(recent, MF_POPUP, UINT_PTR(menu), "back to the top"));
    // A command that does not exist forces the search through the whole tree, so this returns only
    // if the search copes with the loop.
    EXPECT_EQ(GetMenuState(menu, 4242, MF_BYCOMMAND), UINT(-1));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(IsMenu(recent));
}

TEST_F(MenuTest, invalid_handles_fail_with_invalid_menu_handle) {
    HMENU gone = CreateMenu();
    DestroyMenu(gone);
    HMENU live = CreateMenu();
    char text[8];
    // Each lambda returns true when its call gives that function's own failure value, which is
    // FALSE, null, 0 or -1. The last one passes the bad handle as the pop-up to attach, with a
    // valid menu as the target.
    const std::vector<std::pair<const char *, std::function<bool(HMENU)>>> calls = {
        {"DestroyMenu", [](HMENU m) { return DestroyMenu(m) == FALSE; }},
        {"AppendMenuA", [](HMENU m) { return AppendMenuA(m, MF_STRING, 1, "x") == FALSE; }},
        {"InsertMenuA", [](HMENU m) { return InsertMenuA(m, 0, MF_BYPOSITION, 1, "x") == FALSE; }},
        {"DeleteMenu", [](HMENU m) { return DeleteMenu(m, 0, MF_BYPOSITION) == FALSE; }},
        {"RemoveMenu", [](HMENU m) { return RemoveMenu(m, 0, MF_BYPOSITION) == FALSE; }},
        {"GetSubMenu", [](HMENU m) { return GetSubMenu(m, 0) == nullptr; }},
        {"GetMenuItemCount", [](HMENU m) { return GetMenuItemCount(m) == -1; }},
        {"GetMenuItemID", [](HMENU m) { return GetMenuItemID(m, 0) == UINT(-1); }},
        {"GetMenuStringA", [&](HMENU m) { return GetMenuStringA(m, 0, text, 8, MF_BYPOSITION) == 0; }},
        {"GetMenuState", [](HMENU m) { return GetMenuState(m, 0, MF_BYPOSITION) == UINT(-1); }},
        {"EnableMenuItem", [](HMENU m) { return EnableMenuItem(m, 0, MF_BYPOSITION) == -1; }},
        {"CheckMenuItem", [](HMENU m) { return CheckMenuItem(m, 0, MF_BYPOSITION) == DWORD(-1); }},
        {"AppendMenuA of a dead pop-up",
         [live](HMENU m) { return AppendMenuA(live, MF_POPUP, UINT_PTR(m), "x") == FALSE; }},
    };
    // A null handle, one that was valid until its menu was destroyed, and a plain number.
    for (HMENU bad : {HMENU(nullptr), gone, reinterpret_cast<HMENU>(uintptr_t(1000))}) {
        for (const auto &[name, call] : calls) {
            SCOPED_TRACE(name);
            // Without this, the error left by the previous call would satisfy the check.
            SetLastError(0);
            EXPECT_TRUE(call(bad));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
        }
        EXPECT_FALSE(IsMenu(bad));
    }
    // The refused pop-up must not have left an item behind in the valid menu.
    EXPECT_EQ(GetMenuItemCount(live), 0);
}

}  // namespace
