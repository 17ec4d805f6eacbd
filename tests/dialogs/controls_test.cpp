// The controls, driven through a dialog: edit fields and the simple
// sorted combobox.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "controls/collation.h"
#include "core/menubar.h"
#include "display/backend.h"
#include "dialog_fixture.h"

namespace {

using namespace w32::robot;

// Drives edit fields, shortcut menus and a sorted combobox through modal dialogs and checks their
// text, selection, notifications and painting. A test first queues its steps with Key, Type and
// Then, and may set OnInit or OnMessage; RunProgram then opens the dialog in which those steps
// play out. The steps find the controls again by id in the open dialog and store results in locals
// captured by reference, so the comparisons of those locals stand after RunProgram. The last
// queued key has to close the dialog, or DialogBoxParamA would not return. The combobox tests
// compare with written tables, or with a plain vector kept in order by the same text comparison.
HWND Field(int id) { return GetDlgItem(FindWindowA("#32770", nullptr), id); }

// Measures the field's text in the field's own font and returns pixels. It reads at most 255
// bytes, which is ample for the 34 characters its caller types.
int FieldTextWidth(HWND edit) {
    HDC dc = GetDC(edit);
    // A device context starts out with the system font, so without this selection the width would
    // be that of other glyphs than the field paints.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    char text[256];
    int n = GetWindowTextA(edit, text, sizeof text);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, n, &size);
    // The old font goes back in before the release, because the selected one belongs to the
    // control and must not stay tied to a device context that is given up.
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return size.cx;
}

// A click as the mouse delivers it, at a point of `window`'s client area.
void ClickAt(HWND window, POINT p) {
    // SetCursorPos takes screen coordinates, so the point is converted first. It was passed by
    // value, so a caller can click the same client point again, as the double click on `row2`
    // does.
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    // The button events carry no position of their own and act where the cursor is. A relative
    // move of 0,0 reports the mouse there before the press.
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

// Reads the list back through messages, in list order, so that tests can compare the whole content
// with a vector.
std::vector<std::string> Entries(HWND combo) {
    std::vector<std::string> out;
    int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXTLEN does not count the terminating null. CB_GETLBTEXT writes one all the
        // same, and it lands on the null that std::string keeps behind its last character.
        std::string text(size_t(SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0)), '\0');
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        out.push_back(text);
    }
    return out;
}


}  // namespace

namespace {

// One row of typing: the inputs are played in order into the first field of an empty form, and
// `expected` is the field's text after the last of them.
struct Editing {
    const char *name;
    std::vector<std::string> input;  // "key:SPEC" or text to type
    const char *expected;
};

// Googletest finds this overload by argument type and prints the name in a failure, instead of the
// bytes of the struct.
void PrintTo(const Editing &c, std::ostream *os) { *os << c.name; }

// DialogTest already supplies the test fixture, so just the parameter interface is added.
// TestWithParam would bring in a second ::testing::Test base.
class EditFieldTyping : public DialogTest, public ::testing::WithParamInterface<Editing> {};

}  // namespace

TEST_P(EditFieldTyping, typing_and_cutting_text_in_edit_fields) {
    const Editing &c = GetParam();
    for (const std::string &in : c.input) {
        // This has to be tested before the general "key:" prefix, which it also matches; otherwise
        // a key named "limit" would be pressed. It sets the field's limit to 5.
        if (in == "key:limit")
            Then([] { SendMessageA(Field(ID_FIELD), EM_LIMITTEXT, 5, 0); });
        else if (in.rfind("key:", 0) == 0)
            Key(in.substr(4));
        else
            Type(in);
    }
    // Filled by the step below while the dialog is open and compared after it has closed, when the
    // field no longer exists.
    std::string got;
    Then([&] {
        char buffer[64];
        UINT n = GetDlgItemTextA(FindWindowA("#32770", "Form"), ID_FIELD, buffer, sizeof buffer);
        // GetDlgItemTextA returns the number of bytes without the null, so exactly the copied text
        // is taken.
        got.assign(buffer, n);
    });
    // Queued last, so that the text is read before Escape ends the dialog and lets RunProgram
    // return.
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
    EXPECT_EQ(got, c.expected);
}

// Expected texts follow from the caret. Ctrl+Right twice in "alpha beta  gamma" goes to 6 and then
// 12, where x is typed; Ctrl+Left twice goes back to 12 and 6, where y is typed. With the limit at
// 5, pasting "abc" after "abc" has room for two bytes and gives "abcab". Literals such as "\x9F"
// "e" are split because a hex escape would otherwise swallow the e. The names hold spaces and plus
// signs, which googletest does not accept, hence korvo_test::CaseName.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditFieldTyping,
    ::testing::Values(
        Editing{"typing and Backspace", {"hello", "key:BackSpace"}, "hell"},
        Editing{"Home then Delete", {"abc", "key:Home", "key:Delete"}, "bc"},
        Editing{"typing in the middle", {"ad", "key:Left", "bc"}, "abcd"},
        Editing{"Shift+Home selects, typing replaces", {"abc", "key:Shift+Home", "x"}, "x"},
        Editing{"cut and paste twice", {"hello", "key:Shift+Home", "key:Ctrl+X", "key:Ctrl+V", "key:Ctrl+V"},
                "hellohello"},
        Editing{"UTF-8 typed a byte at a time", {"gr\xC3\xB6\xC3\x9F" "e"}, "gr\xC3\xB6\xC3\x9F" "e"},
        Editing{"Backspace removes a whole character", {"gr\xC3\xB6\xC3\x9F", "key:BackSpace"}, "gr\xC3\xB6"},
        Editing{"the limit stops typing", {"key:limit", "abcdefgh"}, "abcde"},
        Editing{"a paste past the limit is cut",
                {"key:limit", "abc", "key:Shift+Home", "key:Ctrl+C", "key:End", "key:Ctrl+V"}, "abcab"},
        Editing{"Ctrl+Z undoes the last run of typing", {"abc", "key:Home", "xy", "key:Ctrl+Z"}, "abc"},
        Editing{"a second Ctrl+Z redoes it", {"abc", "key:Home", "xy", "key:Ctrl+Z", "key:Ctrl+Z"}, "xyabc"},
        Editing{"Ctrl+Z puts back a run of Backspaces",
                {"abcdef", "key:BackSpace", "key:BackSpace", "key:BackSpace", "key:Ctrl+Z"}, "abcdef"},
        Editing{"Ctrl+Z puts back a cut", {"hello", "key:Shift+Home", "key:Ctrl+X", "key:Ctrl+Z"}, "hello"},
        Editing{"Ctrl+Left stops after a hyphen", {"beta-gamma", "key:Ctrl+Left", "x"}, "beta-xgamma"},
        Editing{"Ctrl+Left and Ctrl+Right skip words and their spaces",
                {"alpha beta  gamma", "key:Home", "key:Ctrl+Right", "key:Ctrl+Right", "x", "key:Ctrl+Left",
                 "key:Ctrl+Left", "y"},
                "alpha ybeta  xgamma"},
        Editing{"Ctrl+Shift+Left selects the last word", {"alpha beta", "key:Ctrl+Shift+Left", "x"}, "alpha x"},
        Editing{"Shift+End selects to the end", {"abcd", "key:Home", "key:Right", "key:Shift+End", "x"}, "ax"},
        Editing{"Insert is ignored: typing still inserts", {"abc", "key:Home", "key:Insert", "z"}, "zabc"}),
    [](const ::testing::TestParamInfo<Editing> &info) { return korvo_test::CaseName(info.param.name); });

// The clipboard and undo as messages, with what they notify: EN_MAXTEXT
// (0x501) comes before EN_UPDATE (0x400) and EN_CHANGE (0x300).
TEST_F(DialogTest, edit_messages_cut_copy_paste_clear_and_undo_as_the_keys_do) {
    // The text and the undo state are recorded after the steps that matter and compared as whole
    // lists at the end, so a failure shows the full sequence.
    std::vector<std::string> texts;
    std::vector<LRESULT> canUndo;
    auto text = [] { return Text(Field(ID_FIELD)); };
    Then([&] {
        HWND f = Field(ID_FIELD);
        // Setting the text from the program leaves nothing to undo, which the first EM_CANUNDO
        // confirms with FALSE.
        SetWindowTextA(f, "one two three");
        canUndo.push_back(SendMessageA(f, EM_CANUNDO, 0, 0));
        // The end of a selection is exclusive: 4 to 7 covers the bytes 4, 5 and 6, the word "two".
        SendMessageA(f, EM_SETSEL, 4, 7);
        SendMessageA(f, WM_COPY, 0, 0);
        SendMessageA(f, EM_SETSEL, 0, 3);
        // The paste replaces the selected "one", so this is a single change that one undo takes
        // back.
        SendMessageA(f, WM_PASTE, 0, 0);
        texts.push_back(text());  // two two three
        canUndo.push_back(SendMessageA(f, EM_CANUNDO, 0, 0));
        EXPECT_EQ(SendMessageA(f, EM_UNDO, 0, 0), TRUE);
        texts.push_back(text());  // one two three
        // An undo can itself be undone: after EM_UNDO has restored the old text, WM_UNDO brings
        // the pasted one back instead of going further into the past.
        EXPECT_EQ(SendMessageA(f, WM_UNDO, 0, 0), TRUE);
        texts.push_back(text());  // two two three again
        SendMessageA(f, EM_EMPTYUNDOBUFFER, 0, 0);
        canUndo.push_back(SendMessageA(f, EM_CANUNDO, 0, 0));
        EXPECT_EQ(SendMessageA(f, EM_UNDO, 0, 0), TRUE);  // nothing to undo, and still TRUE
        texts.push_back(text());
        // In "two two three" the bytes 8 to 12 are "three". Cutting them leaves the space before,
        // so the recorded text is "two two " with its trailing blank.
        SendMessageA(f, EM_SETSEL, 8, 13);
        SendMessageA(f, WM_CUT, 0, 0);
        texts.push_back(text());  // two two
        SendMessageA(f, EM_SETSEL, 0, 3);
        // WM_CLEAR deletes "two" without putting it on the clipboard, which still holds "three"
        // from the cut. The field goes from "two two " to " two " and, with the paste at the
        // start, to "three two ".
        SendMessageA(f, WM_CLEAR, 0, 0);
        SendMessageA(f, WM_PASTE, 0, 0);
        texts.push_back(text());  // the cut text, not the cleared one
        // With the whole text selected, cut and clear must both leave a read-only field alone, so
        // the same "three two " is recorded again.
        SendMessageA(f, EM_SETREADONLY, TRUE, 0);
        SendMessageA(f, EM_SETSEL, 0, -1);
        SendMessageA(f, WM_CUT, 0, 0);
        SendMessageA(f, WM_CLEAR, 0, 0);
        texts.push_back(text());
        // Prepares the typing that follows: writable again, empty, and limited to two bytes.
        SendMessageA(f, EM_SETREADONLY, FALSE, 0);
        SetWindowTextA(f, "");
        SendMessageA(f, EM_LIMITTEXT, 2, 0);
        // The messages above have logged notifications too. Clearing last makes the log start with
        // the first typed letter.
        Log().clear();
    });
    Type("abc");
    Then([&] {
        EXPECT_EQ(text(), "ab");
        // 1024 is EN_UPDATE, 768 EN_CHANGE and 1281 EN_MAXTEXT. The letters a and b give one pair
        // each; the c that no longer fits gives EN_MAXTEXT and still a pair after it, although the
        // text stays "ab".
        EXPECT_EQ(Log(), (std::vector<std::string>{"command 101 1024", "command 101 768", "command 101 1024",
                                                   "command 101 768", "command 101 1281", "command 101 1024",
                                                   "command 101 768"}));
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
    EXPECT_EQ(texts, (std::vector<std::string>{"two two three", "one two three", "two two three", "two two three",
                                               "two two ", "three two ", "three two "}));
    // Nothing to undo after SetWindowTextA, something after the paste, and nothing again once
    // EM_EMPTYUNDOBUFFER has been sent.
    EXPECT_EQ(canUndo, (std::vector<LRESULT>{FALSE, TRUE, FALSE}));
}

namespace {

// A right click at the middle of `window`'s client area.
void RightClickMiddle(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    // A client rectangle starts at 0,0, so half of right and bottom is its middle.
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
}

// The open shortcut menu's items, "-" for a separator and a grayed item
// in brackets.
std::vector<std::string> OpenMenuItems() {
    std::vector<std::string> items;
    // "#32768" is the system's window class for popup menus. Without a visible one the result is
    // an empty list, which no row of the table expects, so a menu that did not open fails the
    // comparison.
    HWND popup = FindWindowA("#32768", nullptr);
    if (popup == nullptr || !IsWindowVisible(popup)) return items;
    // The popup window answers MN_GETHMENU with the menu it shows, through which the items can be
    // read by position.
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        // Zeroed so that an item without text reads as an empty string.
        char text[64] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        // Separators are sorted out first, so that one comes out as "-" whatever other state bits
        // it carries.
        if (state & MF_SEPARATOR)
            items.push_back("-");
        else
            items.push_back((state & MF_GRAYED) ? "[" + std::string(text) + "]" : std::string(text));
    }
    return items;
}

// Looks an item up by its caption without the ampersand, "Paste" for "&Paste". The assertions
// leave this function alone, not the step that calls it, and mark the test as failed.
void ClickMenuItem(const char *text) {
    HWND popup = w32::OpenPopupMenuWindow();
    RECT item;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(w32::PopupItemRect(popup, text, &item));
    // The item's rectangle is in the popup's client coordinates, which is what ClickAt converts
    // from.
    ClickAt(popup, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

// One state of the field and the menu it must give. The step that opens the menu puts `clipboard`,
// `changed`, `selected` and `style` into effect, and `items` is in the notation of OpenMenuItems.
struct ShortcutMenuCase {
    const char *name;
    DWORD style;             // added to the field's
    const char *clipboard;
    bool changed;            // an edit there is to undo
    bool selected;           // "two" selected in "one two"
    std::vector<std::string> items;
};

void PrintTo(const ShortcutMenuCase &c, std::ostream *os) { *os << c.name; }

class EditShortcutMenu : public DialogTest, public ::testing::WithParamInterface<ShortcutMenuCase> {};

}  // namespace

// The right button's menu in a field: its items enabled by the field's
// state, and Escape closing it with the field as it was.
TEST_P(EditShortcutMenu, offers_what_the_field_state_allows) {
    const ShortcutMenuCase &c = GetParam();
    std::vector<std::string> items;
    bool closed = false;
    std::string text;
    Then([&] {
        HWND f = Field(ID_FIELD);
        // The style is added to the field of the open dialog, so the same "FORM" template serves
        // all the rows.
        SetWindowLongA(f, GWL_STYLE, GetWindowLongA(f, GWL_STYLE) | LONG(c.style));
        w32::SetClipboardText(c.clipboard);
        // This leaves nothing to undo, so that the next change alone decides the state of the Undo
        // item.
        SetWindowTextA(f, "one ");
        SendMessageA(f, EM_SETSEL, 4, 4);
        // The wParam of EM_REPLACESEL says whether the replacement can be undone. The text becomes
        // "one two" either way, and `changed` decides if there is an undo for it.
        SendMessageA(f, EM_REPLACESEL, c.changed, reinterpret_cast<LPARAM>("two"));
        if (c.selected) SendMessageA(f, EM_SETSEL, 4, 7);
        // The focus is moved to the other field first, so that finding it back in this one later
        // shows that the right click took it there.
        SetFocus(Field(ID_NARROW));
        RightClickMiddle(f);
    });
    // A step of its own: mouse_event just queues input, so the menu opens after the previous step
    // has returned.
    Then([&] { items = OpenMenuItems(); });
    // This Escape goes to the menu and must leave the dialog open. The second one below closes the
    // dialog.
    Key("Escape");
    Then([&] {
        closed = FindWindowA("#32768", nullptr) == nullptr;
        text = Text(Field(ID_FIELD));
        EXPECT_EQ(GetFocus(), Field(ID_FIELD));
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
    EXPECT_EQ(items, c.items);
    EXPECT_TRUE(closed);
    EXPECT_EQ(text, "one two");
}

// The disabled items follow from the state. A password field loses Cut and Copy but can still
// delete; a read-only field loses everything that changes its text, Undo included even though
// there was a change. Select All stays enabled in all four rows.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditShortcutMenu,
    ::testing::Values(
        ShortcutMenuCase{"a selection after a change with text on the clipboard", 0, "pasted", true, true,
                         {"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}},
        ShortcutMenuCase{"no selection, no change, an empty clipboard", 0, "", false, false,
                         {"[&Undo]", "-", "[Cu&t]", "[&Copy]", "[&Paste]", "[&Delete]", "-", "Select &All"}},
        ShortcutMenuCase{"a password field keeps its selection off the clipboard", ES_PASSWORD, "pasted", true,
                         true, {"&Undo", "-", "[Cu&t]", "[&Copy]", "&Paste", "&Delete", "-", "Select &All"}},
        ShortcutMenuCase{"a read-only field only copies", ES_READONLY, "pasted", true, true,
                         {"[&Undo]", "-", "[Cu&t]", "&Copy", "[&Paste]", "[&Delete]", "-", "Select &All"}}),
    [](const ::testing::TestParamInfo<ShortcutMenuCase> &info) { return korvo_test::CaseName(info.param.name); });

TEST_F(DialogTest, edit_shortcut_menu_pastes_at_the_caret_and_selects_all) {
    std::string pasted;
    // 99 lies outside the six-byte text, so values that EM_GETSEL did not write would be noticed.
    DWORD start = 99, end = 99;
    Then([] {
        HWND f = Field(ID_FIELD);
        w32::SetClipboardText("xyz");
        SetWindowTextA(f, "abc");
        // An empty selection puts the caret between a and b, which is where "xyz" must go to give
        // "axyzbc".
        SendMessageA(f, EM_SETSEL, 1, 1);
        RightClickMiddle(f);
    });
    // The click is in a later step than the one that opens the menu, because the popup window has
    // to exist before its items can be located.
    Then([] { ClickMenuItem("Paste"); });
    Then([&] {
        pasted = Text(Field(ID_FIELD));
        RightClickMiddle(Field(ID_FIELD));
    });
    Then([] { ClickMenuItem("Select All"); });
    Then([&] {
        // EM_GETSEL stores both ends through the pointers passed. For the whole of "axyzbc" they
        // are 0 and 6.
        SendMessageA(Field(ID_FIELD), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
    EXPECT_EQ(pasted, "axyzbc");
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 6u);
}

// A shortcut menu of a dialog's own, shown where the right button was
// released: the messages of menu mode come with wParam TRUE, and without
// TPM_RETURNCMD the choice arrives as WM_COMMAND; with TPM_RIGHTBUTTON the
// right button chooses too.
TEST_F(DialogTest, track_popup_menu_notifies_and_posts_the_choice) {
    std::vector<BOOL> results;
    POINT clicked{};
    RECT shown{};
    // Runs inside the dialog's message handling and writes the menu messages into the same log as
    // the commands, so that their order relative to each other can be checked.
    OnMessage() = [&results](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_CONTEXTMENU: {
            HMENU menu = CreatePopupMenu();
            AppendMenuA(menu, MF_STRING, 7, "&First");
            AppendMenuA(menu, MF_STRING, 8, "&Second");
            // The call does not return until the menu has closed. Without TPM_RETURNCMD its value
            // tells success, not the chosen id, so TRUE is stored instead of 7 or 8. The
            // coordinates are signed and relative to the screen.
            results.push_back(TrackPopupMenu(menu, TPM_RIGHTBUTTON, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0,
                                             dialog, nullptr));
            // The menu belongs to no window and would not be freed with the dialog. It can go
            // before the choice is handled, since the posted WM_COMMAND carries just the id.
            DestroyMenu(menu);
            return true;
        }
        case WM_ENTERMENULOOP: Log().push_back("enter " + std::to_string(wParam)); return false;
        case WM_EXITMENULOOP: Log().push_back("exit " + std::to_string(wParam)); return false;
        case WM_INITMENU: Log().push_back("init menu"); return false;
        case WM_INITMENUPOPUP: Log().push_back("init popup " + std::to_string(lParam)); return false;
        case WM_MENUSELECT:
            // A high word of 0xFFFF is how WM_MENUSELECT announces that the menu has closed. There
            // is no item to name then, so it is logged on its own.
            if (HIWORD(wParam) == 0xFFFF)
                Log().push_back("select none");
            else
                Log().push_back("select " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
            return false;
        default: return false;
        }
    };
    Then([&] {
        HWND dialog = Dialog("Form");
        RECT r;
        GetClientRect(dialog, &r);
        // Kept in screen coordinates, because the second right click uses the point again and the
        // corner of the popup is compared with it at the end.
        clicked = POINT{r.right - 12, r.bottom - 30};
        ClientToScreen(dialog, &clicked);
        SetCursorPos(clicked.x, clicked.y);
        mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
        // The mouse events above are still queued at this time, so clearing the log here loses
        // nothing that the menu reports.
        Log().clear();
    });
    // The popup's rectangle has to be read while it is open, before the keys below close it.
    Then([&] { GetWindowRect(FindWindowA("#32768", nullptr), &shown); });
    // The menu opens with no item selected, so Down goes to the first one and Return chooses it.
    Key("Down");
    Key("Return");
    Then([&] {
        // "select 7 128" is item 7 with MF_HILITE (0x80). The command comes after "exit 1" because
        // it is posted and waits until menu mode is over.
        EXPECT_EQ(Log(), (std::vector<std::string>{"enter 1", "init menu", "init popup 0", "select 7 128",
                                                   "select none", "exit 1", "command 7 0"}));
        Log().clear();
        SetCursorPos(clicked.x, clicked.y);
        mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    });
    Then([] {
        // The second choice is made with the right button, which works because the menu was opened
        // with TPM_RIGHTBUTTON. With the left button alone this step would not show that.
        HWND popup = w32::OpenPopupMenuWindow();
        RECT item;
        ASSERT_TRUE(popup != nullptr && w32::PopupItemRect(popup, "Second", &item));
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(popup, &p);
        SetCursorPos(p.x, p.y);
        mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    });
    Then([] { EXPECT_EQ(Log().back(), "command 8 0"); });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
    // Without alignment flags a popup's upper left corner is put at the given point, so it must
    // match the click exactly.
    EXPECT_EQ(shown.left, clicked.x);
    EXPECT_EQ(shown.top, clicked.y);
    // Both menus report success, whichever item was chosen and with whichever button.
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE}));
}

TEST_F(DialogTest, field_without_autohscroll_stops_at_its_width_and_scrolling_field_takes_all) {
    const std::string typed = "a rather long name that cannot fit";
    // The first field has the focus when the dialog opens; Tab then leads to the narrow one, which
    // gets the same 34 characters.
    Type(typed);
    Key("Tab");
    Type(typed);
    Then([&] {
        EXPECT_EQ(Text(Field(ID_FIELD)), typed);
        HWND narrow = Field(ID_NARROW);
        std::string kept = Text(narrow);
        EXPECT_FALSE(kept.empty());
        EXPECT_LT(kept.size(), typed.size());
        // What was kept must be the beginning of what was typed. A field that refused a wide
        // letter and then took a narrower one after it would fail here.
        EXPECT_EQ(typed.compare(0, kept.size(), kept), 0);
        RECT client;
        GetClientRect(narrow, &client);
        // The width is measured in the field's font and held against the client area, so the test
        // depends on no fixed number of letters.
        EXPECT_LE(FieldTextWidth(narrow), client.right);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
}

TEST_F(DialogTest, tab_selects_the_whole_field_so_that_typing_replaces_it) {
    // Both fields get text before the focus is set. Answering TRUE leaves the focus to the dialog
    // manager, which selects the text of the edit field it goes to.
    OnInit() = [](HWND dialog, LPARAM) -> INT_PTR {
        SetDlgItemTextA(dialog, ID_FIELD, "old");
        SetDlgItemTextA(dialog, ID_NARROW, "old");
        return TRUE;
    };
    Then([] {
        // 9 lies beyond the three letters of "old", so a value that was not written cannot pass
        // for the selection 0 to 3.
        DWORD start = 9, end = 9;
        SendMessageA(Field(ID_FIELD), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 3u);
    });
    Type("new");  // the first field starts selected
    Key("Tab");
    Type("two");
    Then([] {
        EXPECT_EQ(Text(Field(ID_FIELD)), "new");
        EXPECT_EQ(Text(Field(ID_NARROW)), "two");
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
}

namespace {

// `size` is the buffer size told to GetDlgItemTextA and includes the null, so at most size less
// one bytes of `text` can arrive.
struct TextCopy {
    const char *name;
    std::string text;
    int size;
    std::string expected;
};

void PrintTo(const TextCopy &c, std::ostream *os) { *os << c.name; }

class DlgItemTextCopy : public DialogTest, public ::testing::WithParamInterface<TextCopy> {};

}  // namespace

TEST_P(DlgItemTextCopy, get_dlg_item_text_copies_size_less_one_bytes_and_never_splits_a_character) {
    const TextCopy &c = GetParam();
    std::string got;
    // Larger than any length in the table, so a call that did not take place cannot look like a
    // right count.
    UINT count = 99999;
    Then([&] {
        HWND form = FindWindowA("#32770", "Form");
        SetDlgItemTextA(form, ID_FIELD, c.text.c_str());
        // The buffer is 8 bytes longer than the call is told and filled with '#'. A copy that went
        // past `size` stays inside the vector and shows in `got` as text that is too long.
        std::vector<char> buffer(size_t(c.size) + 8, '#');
        count = GetDlgItemTextA(form, ID_FIELD, buffer.data(), c.size);
        got = buffer.data();
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
    EXPECT_EQ(got, c.expected);
    // The count is in bytes without the null, and it must be that of the shortened text, not of
    // the text in the field.
    EXPECT_EQ(count, c.expected.size());
}

// With size 100 there is room for 99 bytes. After 98 x's the two-byte character would need bytes
// 99 and 100, so it is dropped whole and the result is 98 bytes long, not 99.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DlgItemTextCopy,
    ::testing::Values(
        TextCopy{"150 characters into 100", std::string(150, 'x'), 100, std::string(99, 'x')},
        TextCopy{"a two-byte character across the cut", std::string(98, 'x') + "\xC3\xA9yz", 100,
                 std::string(98, 'x')},
        TextCopy{"short text whole", "abc", 100, "abc"},
        TextCopy{"size 1 gives the empty string", "abc", 1, ""}),
    [](const ::testing::TestParamInfo<TextCopy> &info) { return korvo_test::CaseName(info.param.name); });

TEST_F(DialogTest, combobox_sorts_tricky_names_and_add_string_returns_their_index) {
    // `index` is the position at the moment of adding, not the final one. "-dash" goes to 6,
    // behind _under, 10, 9, alpha, Alpha and beta; the later "beta" and "BETA2" then push it to 8.
    struct Add {
        const char *name;
        int index;
    } adds[] = {{"beta", 0},  {"Alpha", 0}, {"alpha", 0},          {"_under", 0}, {"10", 1},
                {"9", 2},     {"-dash", 6}, {"Zed", 7},            {"\xC3\xA9mile", 7},
                {"beta", 5},  {"BETA2", 7}, {"\xC3\x96" "fen", 10}, {"Ofen", 10}};
    // Symbols before digits before letters; the hyphen is left out, and
    // accents only part texts that are otherwise alike.
    const std::vector<std::string> sorted = {"_under", "10",    "9",     "alpha",          "Alpha", "beta",         "beta",
                                             "BETA2",  "-dash", "\xC3\xA9mile", "Ofen",  "\xC3\x96" "fen", "Zed"};
    OnInit() = [&](HWND dialog, LPARAM) -> INT_PTR {
        HWND combo = GetDlgItem(dialog, ID_LIST);
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 0, 0), CB_ERR);  // empty: nothing to select
        EXPECT_EQ(Text(combo), "");
        for (const Add &a : adds)
            EXPECT_EQ(SendDlgItemMessageA(dialog, ID_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.name)),
                      a.index)
                << a.name;
        return TRUE;
    };
    Then([&] {
        HWND combo = Field(ID_LIST);
        EXPECT_EQ(Entries(combo), sorted);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        // There are 13 entries, 0 to 12, so 13 is the first index that does not exist.
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 13, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 4, 0), 4);
        EXPECT_EQ(Text(combo), "Alpha");
        char buffer[100];
        // The combobox answers as a dialog item with the text of its field, here the five letters
        // of "Alpha".
        EXPECT_EQ(GetDlgItemTextA(FindWindowA("#32770", "Chooser"), ID_LIST, buffer, sizeof buffer), 5u);
        // An index out of range fails and also takes away the earlier selection, along with the
        // text in the field, as the next two checks show.
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 99, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(Text(combo), "");
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "CHOOSER", owner, TestDialogProc, 0); });
}

TEST_F(DialogTest, combobox_click_copies_an_entry_double_click_only_selects_and_keys_move) {
    OnInit() = [](HWND dialog, LPARAM) -> INT_PTR {
        // The names are added from table39 down to table00, so the sorting has to turn them round.
        // Afterwards the index of an entry equals its number, which the later steps rely on.
        for (int i = 0; i < 40; ++i) {
            char name[16];
            snprintf(name, sizeof name, "table%02d", 39 - i);
            SendDlgItemMessageA(dialog, ID_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageA(dialog, ID_LIST, CB_SETCURSEL, 0, 0);
        return TRUE;
    };
    // Both are set in the first step and used again in the second, so they live outside the steps.
    POINT row2{};
    HWND list = nullptr;
    Then([&] {
        // A simple combobox holds its list as a child window of class LISTBOX. The clicks go to
        // that child, not to the combobox around it.
        list = FindWindowExA(Field(ID_LIST), nullptr, "LISTBOX", nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Text(Field(ID_LIST)), "table00");
        RECT r;
        // The rectangle is in the list's client coordinates, as ClickAt expects. The list is not
        // scrolled yet, so row 2 is in view.
        SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
        row2 = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClickAt(list, row2);
    });
    Then([&] {
        EXPECT_EQ(Text(Field(ID_LIST)), "table02");
        EXPECT_EQ(Log().back(), "command 103 1");  // CBN_SELCHANGE
        // Cleared so that the searches in the next step find just what the two clicks below cause.
        Log().clear();
        ClickAt(list, row2);
        ClickAt(list, row2);
    });
    Then([&] {
        ASSERT_NE(FindWindowA("#32770", "Chooser"), nullptr);  // not taken as OK
        EXPECT_NE(std::find(Log().begin(), Log().end(), "command 103 2"), Log().end());  // CBN_DBLCLK
        // "command 1 0" would be IDOK, sent if the double click had pressed the default button.
        EXPECT_EQ(std::find(Log().begin(), Log().end(), "command 1 0"), Log().end());
    });
    Key("Down");
    Then([] { EXPECT_EQ(Text(Field(ID_LIST)), "table03"); });
    // How far a page goes depends on the height of the list, so the test asks for an index beyond
    // 3 and a scrolled list, and builds the expected name from the index.
    Key("PageDown");
    Then([] {
        HWND combo = Field(ID_LIST);
        int current = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        EXPECT_GT(current, 3);
        EXPECT_GT(SendMessageA(combo, CB_GETTOPINDEX, 0, 0), 0);
        char name[16];
        snprintf(name, sizeof name, "table%02d", current);
        EXPECT_EQ(Text(combo), name);
    });
    Type("x");  // the field's text was selected: typing replaces it freely
    Then([] {
        EXPECT_EQ(Text(Field(ID_LIST)), "x");
        EXPECT_EQ(Log().back(), "command 103 5");  // CBN_EDITCHANGE
    });
    // Return instead of Escape: the dialog ends through its default button, which makes the result
    // IDOK.
    Key("Return");
    INT_PTR result = 0;
    RunProgram([&](HWND owner) {
        result = DialogBoxParamA(GetModuleHandleA(nullptr), "CHOOSER", owner, TestDialogProc, 0);
    });
    EXPECT_EQ(result, IDOK);
}

// Typing in a simple combobox's field moves the list's caret to the first
// entry that starts with the text, scrolled to the top as far as the list
// scrolls, and selects nothing; Down then selects that entry.  Each typed character notifies
// CBN_EDITUPDATE then CBN_EDITCHANGE; a key that selects, CBN_SELCHANGE alone.
TEST_F(DialogTest, combobox_list_follows_the_typed_text_and_down_selects_the_entry_it_shows) {
    // The list ends up as alpha, beta, gamma and then table00 to table39, so a table's index is
    // its number plus 3.
    OnInit() = [](HWND dialog, LPARAM) -> INT_PTR {
        for (int i = 39; i >= 0; --i) {
            char name[16];
            snprintf(name, sizeof name, "table%02d", i);
            SendDlgItemMessageA(dialog, ID_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        for (const char *name : {"alpha", "gamma", "beta"})
            SendDlgItemMessageA(dialog, ID_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendDlgItemMessageA(dialog, ID_LIST, CB_SETCURSEL, 0, 0);
        return TRUE;
    };
    auto list = [] { return FindWindowExA(Field(ID_LIST), nullptr, "LISTBOX", nullptr); };
    Key("Shift+Tab");  // from OK round to the field, its text selected
    // Filling the list and moving the focus may have logged something. The log has to be empty for
    // the exact comparison after typing.
    Then([] { Log().clear(); });
    Type("ga");
    Then([&] {
        HWND combo = Field(ID_LIST);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(list(), LB_GETCARETINDEX, 0, 0), 2);  // alpha beta gamma
        EXPECT_EQ(Text(combo), "ga");
        // 6 is CBN_EDITUPDATE and 5 CBN_EDITCHANGE, one pair for each of the two letters. No
        // "command 103 1" stands between them, since moving the caret selects nothing.
        EXPECT_EQ(Log(), (std::vector<std::string>{"command 103 6", "command 103 5", "command 103 6", "command 103 5"}));
        Log().clear();
    });
    // Down takes the entry under the list's caret itself, not the one after it, because nothing is
    // selected yet.
    Key("Down");
    Then([] {
        EXPECT_EQ(SendMessageA(Field(ID_LIST), CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(Text(Field(ID_LIST)), "gamma");
        EXPECT_EQ(Log(), (std::vector<std::string>{"command 103 1"}));
    });
    Type("table3");  // the field's text was selected: typing replaces it
    Then([&] {
        HWND combo = Field(ID_LIST);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        // "table3" is the start of table30 to table39. The first of them is table30, behind the
        // three other names and thirty tables.
        EXPECT_EQ(SendMessageA(list(), LB_GETCARETINDEX, 0, 0), 3 + 30);
        const LRESULT top = SendMessageA(combo, CB_GETTOPINDEX, 0, 0);
        RECT rows, row;
        GetClientRect(list(), &rows);
        // Near the end of the list the entry may not be able to reach the top. So the check is
        // that the list has scrolled and that the row lies wholly inside the client area.
        SendMessageA(list(), LB_GETITEMRECT, 3 + 30, reinterpret_cast<LPARAM>(&row));
        EXPECT_GT(top, 0);
        EXPECT_GE(row.top, 0);
        EXPECT_LE(row.bottom, rows.bottom);
    });
    Key("Down");
    Then([] { EXPECT_EQ(Text(Field(ID_LIST)), "table30"); });
    // Now table30 is selected, so Up goes to the entry before it, unlike the first Down after
    // typing.
    Key("Up");
    Then([] { EXPECT_EQ(Text(Field(ID_LIST)), "table29"); });
    Type("q");  // no entry starts with it: nothing selected, back to the first entry
    Then([&] {
        EXPECT_EQ(SendMessageA(Field(ID_LIST), CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(list(), LB_GETCARETINDEX, 0, 0), 0);
        EXPECT_EQ(SendMessageA(Field(ID_LIST), CB_GETTOPINDEX, 0, 0), 0);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "CHOOSER", owner, TestDialogProc, 0); });
}

namespace {

// Returns the name unchanged, so names in the suites that use it must consist of letters, digits
// and underscores, as googletest requires. Those with spaces go through korvo_test::CaseName.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// Shared base of the parameterized combobox suites. The type of the case is a template parameter,
// so that each suite has its own table and the same way to open the dialog.
template <typename Case>
class ChooserTest : public DialogTest, public testing::WithParamInterface<Case> {
protected:
    // Fills the sorted combobox of the "CHOOSER" dialog with `adds`,
    // keeping what CB_ADDSTRING returned, and runs `check` on the box.
    static void WithChooser(const std::vector<std::string> &adds, std::vector<int> *indexes,
                            const std::function<void(HWND combo)> &check) {
        // The handler and the step below hold references to the caller's arguments. These stay
        // valid because RunProgram, which runs both, returns before WithChooser does.
        OnInit() = [&](HWND dialog, LPARAM) -> INT_PTR {
            for (const std::string &a : adds)
                indexes->push_back(int(
                    SendDlgItemMessageA(dialog, ID_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.c_str()))));
            return TRUE;
        };
        Then([&] { check(Field(ID_LIST)); });
        Key("Escape");
        RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "CHOOSER", owner, TestDialogProc, 0); });
    }
};

// Texts in their sorted order, each strictly after the one before.
struct OrderCase {
    // `name` becomes part of the test's name through CaseName.
    const char *name;
    std::vector<std::string> sorted;
};

using ComboSortOrderTest = ChooserTest<OrderCase>;

TEST_P(ComboSortOrderTest, added_last_first_each_goes_to_the_top_and_reads_back_in_order) {
    // Added backwards, each text belongs before those already there. For e, é, ee the additions
    // are ee, é, e, and each must return 0. A wrong comparison shows as another index, even where
    // the final order happens to look right.
    const std::vector<std::string> reversed(GetParam().sorted.rbegin(), GetParam().sorted.rend());
    std::vector<int> indexes;
    std::vector<std::string> entries;
    WithChooser(reversed, &indexes, [&](HWND combo) { entries = Entries(combo); });
    EXPECT_EQ(entries, GetParam().sorted);
    EXPECT_EQ(indexes, std::vector<int>(reversed.size(), 0));
}

// The examples documented in win32/src/controls/collation.h, and more.
INSTANTIATE_TEST_SUITE_P(
    Collation, ComboSortOrderTest,
    testing::Values(
        OrderCase{"symbols_then_digits_as_characters_then_letters",
                  {"", " space", "[x]", "_under", "~tilde", "1_0", "10", "1-0", "123", "2", "99", "a b", "a.b", "a_b",
                   "a1"}},
        OrderCase{"hyphen_and_apostrophe_only_break_ties",
                  {"ab", "a'b", "a-b", "coop", "co-op", "gamma", "hat", "-hyphen", "iota"}},
        OrderCase{"of_left_out_characters_the_one_further_right_sorts_first",
                  {"ab", "ab'", "ab-", "a'b", "a'-b", "a-b", "a-'b", "a--b", "'ab", "-ab", "abc", "ab-c", "a-bc"}},
        OrderCase{"accents_only_break_ties_from_the_left",
                  {"e", "\xC3\xA9", "ee", "e\xC3\xA9", "e-\xC3\xA9", "\xC3\xA9" "e", "\xC3\xA9\xC3\xA9", "ef", "e-f",
                   "\xC3\xA9" "f", "\xC3\xA9-f", "g"}},
        OrderCase{"accents_in_their_order",
                  {"ex", "\xC3\xA9x", "\xC3\xA8x", "\xC4\x97x", "\xC3\xAAx", "\xC3\xABx", "\xC4\x9Bx", "\xC4\x95x",
                   "\xC4\x93x", "\xC4\x99x", "ez"}},
        OrderCase{"letters_that_weigh_as_two",
                  {"ad", "\xC3\xA6", "af", "sr", "\xC3\x9F", "st", "tg", "\xC3\xBE", "ti"}}),
    CaseName<OrderCase>);

// Texts that compare equal to entries already there go where a binary
// search over the indexes first meets one of them.
struct EqualCase {
    // `indexes` has one entry per addition, holding the position returned at that moment.
    // `entries` is the list after the last one, in which earlier additions may have moved on.
    const char *name;
    std::vector<std::string> adds;
    std::vector<int> indexes;
    std::vector<std::string> entries;
};

using ComboEqualEntriesTest = ChooserTest<EqualCase>;

// The texts that compare equal differ in their bytes, so the order in which they are read back
// tells which of them went where.
TEST_P(ComboEqualEntriesTest, go_where_the_binary_search_first_meets_an_equal_entry) {
    std::vector<int> indexes;
    std::vector<std::string> entries;
    WithChooser(GetParam().adds, &indexes, [&](HWND combo) { entries = Entries(combo); });
    EXPECT_EQ(indexes, GetParam().indexes);
    EXPECT_EQ(entries, GetParam().entries);
}

// Adding ALPHA to alpha, Alpha, beta probes index 1 first, finds Alpha equal and inserts there. In
// a run of n equal entries the first probe is at (n-1)/2, so ten x's send the eleventh to 4, the
// last index of the second row.
INSTANTIATE_TEST_SUITE_P(
    Collation, ComboEqualEntriesTest,
    testing::Values(
        EqualCase{"case_variants_before_beta",
                  {"beta", "Alpha", "alpha", "ALPHA"},
                  {0, 0, 0, 1},
                  {"alpha", "ALPHA", "Alpha", "beta"}},
        EqualCase{"a_run_of_equal_entries_is_probed_in_the_middle",
                  {"x", "X", "x", "X", "x", "X", "x", "X", "x", "X", "x"},
                  {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4},
                  {"x", "x", "x", "x", "x", "X", "X", "X", "X", "X", "x"}},
        EqualCase{"an_equal_run_among_other_entries",
                  {"a", "b", "c", "d", "e", "x", "y", "z", "X", "x", "X", "x", "X"},
                  {0, 1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 5, 5},
                  {"a", "b", "c", "d", "e", "X", "x", "X", "x", "X", "x", "y", "z"}},
        EqualCase{"capital_and_small_accents_and_sharp_s_equal",
                  {"f", "\xC3\xA9", "E", "e", "\xC3\x89", "ss", "\xC3\x9F", "st", "sr", "10", "9"},
                  {0, 0, 0, 0, 2, 5, 5, 7, 5, 0, 1},
                  {"10", "9", "e", "E", "\xC3\x89", "\xC3\xA9", "f", "sr", "\xC3\x9F", "ss", "st"}}),
    CaseName<EqualCase>);

// CB_FINDSTRING takes an entry whose first characters, as many as the
// text has, compare equal to it; CB_FINDSTRINGEXACT one that compares
// equal as a whole.
struct FindCase {
    // `message` picks the prefix or the whole-text search, and `index` refers to the sorted list
    // given in the test.
    const char *name;
    UINT message;
    const char *text;
    int index;
};

using ComboFindTest = ChooserTest<FindCase>;

TEST_P(ComboFindTest, finds_as_the_sort_compares) {
    // Sorted: ab apple coop co-op Emil Émile Straße
    const std::vector<std::string> adds = {"Stra\xC3\x9F" "e", "coop", "co-op", "\xC3\x89mile", "apple", "Emil", "ab"};
    std::vector<int> indexes;
    LRESULT found = 0;
    WithChooser(adds, &indexes, [&](HWND combo) {
        // The search starts at the entry after wParam, so -1 begins at index 0 and covers the list
        // from the top.
        found = SendMessageA(combo, GetParam().message, WPARAM(-1), reinterpret_cast<LPARAM>(GetParam().text));
    });
    EXPECT_EQ(found, GetParam().index);
}

// The hyphen counts here although it hardly weighs in sorting: "co-" passes over coop at 2 and
// matches co-op at 3. "strasse" has seven letters and still matches the six of Straße at 6,
// because ß stands for two.
INSTANTIATE_TEST_SUITE_P(
    Collation, ComboFindTest,
    testing::Values(FindCase{"exact_ignores_case_and_takes_sharp_s_as_ss", CB_FINDSTRINGEXACT, "STRASSE", 6},
                    FindCase{"exact_tells_the_hyphen", CB_FINDSTRINGEXACT, "co-op", 3},
                    FindCase{"exact_without_the_hyphen", CB_FINDSTRINGEXACT, "coop", 2},
                    FindCase{"prefix_with_a_hyphen", CB_FINDSTRING, "co-", 3},
                    FindCase{"prefix_without_the_hyphen", CB_FINDSTRING, "coo", 2},
                    FindCase{"prefix_takes_sharp_s_as_ss", CB_FINDSTRING, "strasse", 6}),
    CaseName<FindCase>);

// Many additions and deletions against a plain model of the list: each
// text goes where a binary search over the model's positions, comparing
// as the sort does, first meets an equal entry, or where it ends without
// one.  Returned indexes, the texts and their item data, and exact finds
// must all agree with the model.
struct ModelCase {
    // `texts` is a function rather than a vector, so the thousands of strings are built when a
    // test runs and not when the suite is registered.
    const char *name;
    std::function<std::vector<std::string>()> texts;
    int deleteEvery;  // 0: no deletions
    size_t keep = 0;  // deletes only while the list holds more entries than this
};

void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.name; }

// The reference for where an addition must go. It returns at the first equal entry it meets, so
// the place within a run of equal entries depends on the exact sequence of probes, not just on the
// order of the texts.
size_t ModelPlace(const std::vector<std::string> &model, const std::string &text) {
    size_t first = 0, last = model.size();  // the range still open, [first, last)
    while (first < last) {
        // Takes the lower of two middle entries: for the range 0 to 2 it probes 0, where (first +
        // last) / 2 would probe 1. Another rounding would still sort correctly but put equal texts
        // elsewhere. The subtraction cannot wrap, because first is less than last here.
        const size_t mid = first + (last - first - 1) / 2;
        const int c = w32::CompareListText(model[mid], text);
        if (c == 0) return mid;
        if (c < 0) first = mid + 1;
        else last = mid;
    }
    // No entry is equal: the range has closed on the place between the smaller and the larger
    // ones, which is model.size() when the text sorts last.
    return first;
}

std::vector<std::string> InterleavedRuns() {
    // Two ascending runs read alternately in stretches, in groups, as a
    // catalog gives names that two sessions created at once.
    std::vector<std::string> out;
    // A fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int group = 0; group < 4; ++group) {
        // In group 0 the first run is 0 to 499 and the second 500 to 999; group 1 starts at 1000.
        // Four groups make 4000 different names.
        int a = group * 1000, b = a + 500;
        bool fromA = true;
        while (a < group * 1000 + 500 || b < group * 1000 + 1000) {
            // One draw in eight on average changes to the other run, which gives stretches of
            // varying length.
            if (random() % 8 == 0) fromA = !fromA;
            // Takes from a when it is its turn and it has names left, or when b has run out;
            // otherwise from b. `next` is a reference, so the increment below advances the run
            // that was chosen. With a at 500 in group 0, b is read even if fromA is true.
            int &next = (fromA && a < group * 1000 + 500) || b >= group * 1000 + 1000 ? a : b;
            char name[16];
            // Six digits with leading zeros make the order of the texts the same as that of the
            // numbers.
            std::snprintf(name, sizeof name, "t%06d", next++);
            out.push_back(name);
        }
    }
    return out;
}

std::vector<std::string> MixedTexts() {
    // Case variants, equal texts, accents, left-out characters and long
    // texts alike in their first 16 weights, in random order.
    static const char *const kStems[] = {"alpha", "Alpha", "ALPHA", "beta", "co-op", "coop", "e\xC3\xA9", "\xC3\xA9" "e",
                                         "Stra\xC3\x9F" "e", "strasse", "x", "X", "_under", "10", "9", ""};
    std::vector<std::string> out;
    std::mt19937 random(5);
    // There are 16 stems and at most 73 forms of each, so no more than 1168 different texts. 2500
    // draws are therefore certain to add many texts twice.
    for (int i = 0; i < 2500; ++i) {
        std::string text = kStems[random() % std::size(kStems)];
        switch (random() % 4) {
        case 0: break;
        case 1: text += std::to_string(random() % 50); break;
        // The prefix alone has 21 characters, so these texts part from each other only after the
        // first 16 weights.
        case 2: text = "a_long_common_prefix_" + text + std::to_string(random() % 20); break;
        default: text += (random() % 2) ? "-" : "'"; break;
        }
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> LongTexts() {
    // Alike in far more than their first 16 weights, and long enough
    // that deleting entries frees much of their storage.
    std::vector<std::string> out;
    std::mt19937 random(7);
    // The number is not padded, so the texts vary in length and their ends compare as characters,
    // not as numbers.
    for (int i = 0; i < 3000; ++i) out.push_back(std::string(300, 'q') + std::to_string(random() % 100000));
    return out;
}

// Descending by number, not by text: without leading zeros name999 sorts behind name1000, so the
// additions do not simply go to the top one after another.
std::vector<std::string> Descending() {
    std::vector<std::string> out;
    for (int i = 3000; i > 0; --i) out.push_back("name" + std::to_string(i));
    return out;
}

using ComboModelTest = ChooserTest<ModelCase>;

TEST_P(ComboModelTest, agrees_with_a_binary_search_over_a_plain_list) {
    const std::vector<std::string> texts = GetParam().texts();
    // Mismatches are collected as readable lines in `wrong` and compared once at the end, in place
    // of an assertion for each of the thousands of steps.
    std::vector<std::string> model, entries, wrong;
    std::vector<LPARAM> modelData;
    std::vector<LRESULT> finds, modelFinds, prefixFinds, modelPrefixFinds;
    std::mt19937 random(11);
    // The whole comparison runs while the dialog is being set up, so the only queued input is the
    // Escape that closes it.
    OnInit() = [&](HWND dialog, LPARAM) -> INT_PTR {
        HWND combo = GetDlgItem(dialog, ID_LIST);
        for (size_t i = 0; i < texts.size(); ++i) {
            // Worked out before the model is changed, so that both sides see the list as it was
            // before this addition.
            const size_t expected = ModelPlace(model, texts[i]);
            const LRESULT got = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].c_str()));
            if (got != LRESULT(expected)) wrong.push_back(texts[i] + " went to " + std::to_string(got) +
                                                          ", not " + std::to_string(expected));
            model.insert(model.begin() + std::ptrdiff_t(expected), texts[i]);
            // Numbers from 1 up: each entry has its own, even among equal texts, and none is the 0
            // that an entry without item data has.
            modelData.insert(modelData.begin() + std::ptrdiff_t(expected), LPARAM(i + 1));
            // Set at the index the combobox returned, not at the expected one, so that the data
            // stays with the entry that was really added.
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(got), LPARAM(i + 1));
            // The test for 0 comes first, as it guards the remainder against a division by zero.
            // With deleteEvery 1 and keep 200 the list grows to 200 entries; from then on each
            // addition makes 201 and is followed by a deletion.
            if (GetParam().deleteEvery != 0 && i % size_t(GetParam().deleteEvery) == 0 &&
                model.size() > GetParam().keep) {
                // The model has just grown by one entry, so the remainder is never taken of zero.
                const size_t at = random() % model.size();
                SendMessageA(combo, CB_DELETESTRING, WPARAM(at), 0);
                model.erase(model.begin() + std::ptrdiff_t(at));
                modelData.erase(modelData.begin() + std::ptrdiff_t(at));
            }
        }
        // Checked after the last change: insertions and deletions must have moved the data along
        // with the texts.
        for (size_t i = 0; i < model.size(); ++i)
            if (SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0) != modelData[i])
                wrong.push_back("item data at " + std::to_string(i));
        for (size_t k = 0; k < 50; ++k) {
            // Drawn from all the texts, deleted ones included, so CB_ERR can be the right answer
            // too.
            const std::string &text = texts[random() % texts.size()];
            finds.push_back(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
            // A walk from the front gives the lowest equal index. The control must return this
            // one, even if a binary search would meet another entry of the run first.
            auto it = std::find_if(model.begin(), model.end(),
                                   [&](const std::string &e) { return w32::CompareListText(e, text) == 0; });
            modelFinds.push_back(it == model.end() ? CB_ERR : LRESULT(it - model.begin()));
        }
        // Prefixes of the texts, searched from the start and after a
        // random entry, against a walk over the model.
        for (size_t k = 0; k < 100 && !model.empty(); ++k) {
            const std::string &text = texts[random() % texts.size()];
            if (text.empty()) continue;
            // A cut of 1 to size bytes, moved on past UTF-8 continuation bytes so that it ends
            // between characters. In "eé", three bytes long, a cut at 2 would split the é and
            // becomes 3.
            size_t cut = 1 + random() % text.size();
            while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
            const std::string prefix = text.substr(0, cut);
            // Even rounds search from the top, odd ones from behind a random entry.
            const int start = k % 2 ? int(random() % model.size()) : -1;
            prefixFinds.push_back(SendMessageA(combo, CB_FINDSTRING, WPARAM(INT_PTR(start)),
                                               reinterpret_cast<LPARAM>(prefix.c_str())));
            LRESULT expected = CB_ERR;
            for (size_t step = 0; step < model.size(); ++step) {
                // The walk begins after `start`, wraps round at the end and looks at `start`
                // itself last. With 10 entries and start 7 it visits 8, 9, 0 and so on to 7; with
                // start -1 it is 0 to 9.
                const size_t at = (size_t(start + 1) + step) % model.size();
                if (w32::StartsWithListText(model[at], prefix)) {
                    expected = LRESULT(at);
                    break;
                }
            }
            modelPrefixFinds.push_back(expected);
        }
        entries = Entries(combo);
        return TRUE;
    };
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "CHOOSER", owner, TestDialogProc, 0); });
    EXPECT_EQ(wrong, std::vector<std::string>{});
    EXPECT_EQ(entries, model);
    EXPECT_EQ(finds, modelFinds);
    EXPECT_EQ(prefixFinds, modelPrefixFinds);
}

// The same interleaved and mixed texts run with and without deletions, so a failure in just one of
// the two points to the deleting. The last case ends with 200 of its 3000 entries.
INSTANTIATE_TEST_SUITE_P(
    Collation, ComboModelTest,
    testing::Values(ModelCase{"two_interleaved_ascending_runs", InterleavedRuns, 0},
                    ModelCase{"interleaved_runs_with_deletions", InterleavedRuns, 5},
                    ModelCase{"mixed_texts_with_equal_ones", MixedTexts, 0},
                    ModelCase{"mixed_texts_with_deletions", MixedTexts, 3},
                    ModelCase{"descending", Descending, 0},
                    ModelCase{"long_texts_deleted_down_to_200", LongTexts, 1, 200}),
    CaseName<ModelCase>);

}  // namespace

// Long text typed into the scrolling field: the text, the caret, and the
// painted field exactly as a field given the same text afresh shows it.
namespace {

// Steps through the alphabet by 7 characters, starting at `seed`: seed 0 begins with T and c, seed
// 3 with a space. Different seeds make texts that can be told apart when one is typed before the
// other. The less one keeps the terminating null out.
std::string Letters(size_t count, size_t seed) {
    static const char kAlphabet[] = "The quick brown fox, JUMPS over 12 lazy dogs; fill it with Wm. ";
    std::string out;
    for (size_t i = 0; i < count; ++i) out += kAlphabet[(i * 7 + seed) % (sizeof kAlphabet - 1)];
    return out;
}

// `count` is in characters, not bytes: the cycle €, x, é takes 3, 1 and 2 bytes, so three
// characters make six bytes.
std::string WithAccents(size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i % 3 == 2) ? "\xC3\xA9" : (i % 3 == 1) ? "x" : "\xE2\x82\xAC";
    return out;
}

struct LongTypingCase {
    const char *name;
    std::vector<std::string> input;  // "key:SPEC" or text to type
    std::string expected;
    size_t caret;                    // bytes
};

void PrintTo(const LongTypingCase &c, std::ostream *os) { *os << c.name; }

// Reads the client area row by row, so two results for a field of the same size can be compared as
// vectors.
std::vector<COLORREF> FieldPixels(HWND field) {
    // Painting is put off until a WM_PAINT is handled. This has it done now, so that the pixels
    // show the current text.
    UpdateWindow(field);
    RECT client;
    GetClientRect(field, &client);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) pixels.push_back(w32::robot::ClientPixel(field, x, y));
    return pixels;
}

class LongTyping : public DialogTest, public ::testing::WithParamInterface<LongTypingCase> {};

}  // namespace

TEST_P(LongTyping, keeps_every_character_and_paints_as_a_fresh_field) {
    const LongTypingCase &c = GetParam();
    for (const std::string &in : c.input) {
        if (in.rfind("key:", 0) == 0)
            Key(in.substr(4));
        else
            Type(in);
    }
    Then([&] {
        HWND field = Field(ID_FIELD);
        // The length leaves out the null, while the size given to GetWindowTextA below counts it.
        // The extra byte falls on the string's own terminator.
        std::string text(size_t(GetWindowTextLengthA(field)), '\0');
        GetWindowTextA(field, text.data(), int(text.size() + 1));
        // A plain truth check with the two lengths, because EXPECT_EQ would print both texts, tens
        // of thousands of characters long, on a failure.
        EXPECT_TRUE(text == c.expected) << "length " << text.size() << ", expected " << c.expected.size();
        DWORD start = 0, end = 0;
        SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // Equal start and end mean that nothing is selected and the caret stands at this byte.
        EXPECT_EQ(start, c.caret);
        EXPECT_EQ(end, c.caret);
        // Taken before SetWindowTextA replaces the text, as this picture is the one that typing
        // has left.
        std::vector<COLORREF> typed = FieldPixels(field);
        SetWindowTextA(field, text.c_str());
        // A new text puts the caret back at the start. It has to stand where typing left it before
        // the two pictures are compared.
        SendMessageA(field, EM_SETSEL, WPARAM(c.caret), LPARAM(c.caret));
        EXPECT_TRUE(FieldPixels(field) == typed);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
}

// After Home the second text goes before the first, so the caret ends at 20000, between the two.
// In the last row three Backspaces remove one whole cycle of €, x and é; the 29997 characters left
// are 9999 cycles, or 59994 bytes, which is where the caret must be.
INSTANTIATE_TEST_SUITE_P(
    Edit, LongTyping,
    ::testing::Values(
        LongTypingCase{"forty_thousand_at_the_end", {Letters(40000, 0)}, Letters(40000, 0), 40000},
        LongTypingCase{"twenty_thousand_typed_before_twenty_thousand",
                       {Letters(20000, 0), "key:Home", Letters(20000, 3)},
                       Letters(20000, 3) + Letters(20000, 0), 20000},
        LongTypingCase{"multibyte_characters_then_backspace",
                       {WithAccents(30000), "key:BackSpace", "key:BackSpace", "key:BackSpace"},
                       WithAccents(29997), WithAccents(29997).size()}),
    [](const ::testing::TestParamInfo<LongTypingCase> &info) { return std::string(info.param.name); });
