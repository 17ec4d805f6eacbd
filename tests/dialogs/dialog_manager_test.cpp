// The dialog manager: templates to windows, focus, modal loops and the
// dialog keyboard.
#include <algorithm>

#include "case_name.h"
#include "dialog_fixture.h"
#include "gdi/font.h"

namespace {

using namespace w32::robot;

// Measures the base units at run time, so the geometry test holds no pixel sizes that depend on
// the font's metrics. The negative height asks for character height rather than cell height: 8 *
// 96 / 72 is 10.67, rounded to 11. Only the SIZE leaves here, so the font can be deleted first.
SIZE SansBaseUnits() {
    LOGFONTA lf{};
    lf.lfHeight = -11;  // 8 points at 96 dots per inch
    lf.lfWeight = FW_NORMAL;
    strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&lf);
    SIZE base = w32::FontBaseUnits(font);
    DeleteObject(font);
    return base;
}

// Adding half the divisor rounds to the nearest pixel: with a base of 6, 3 units across give (18 +
// 2) / 4 = 5, where plain division would give 4. Widths use divisor 4 and heights 8. Holds for
// non-negative input only, as integer division truncates toward zero.
int Units(int dlu, int base, int divisor) { return (dlu * base + divisor / 2) / divisor; }

// GetWindowRect answers in screen coordinates. The RECT is then mapped as two POINTs, hence the
// count of 2, into the parent's client area, which is where a template places its controls.
RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

}  // namespace

namespace {

struct FirstFocus {
    const char *name;
    bool returnsNonzero;
    int focusSetByProcedure;  // 0: none
    int expectedFocus;
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const FirstFocus &c, std::ostream *os) { *os << c.name; }

class DialogFirstFocus : public DialogTest, public ::testing::WithParamInterface<FirstFocus> {};

}  // namespace

// Steps are queued first and play while RunProgram pumps messages. The lambdas may hold references
// to locals because RunProgram returns before those go out of scope.
TEST_P(DialogFirstFocus, dialog_focus_starts_on_first_tabstop) {
    const FirstFocus &c = GetParam();
    LPARAM seen = 0;
    OnInit() = [&](HWND dialog, LPARAM param) -> INT_PTR {
        seen = param;
        if (c.focusSetByProcedure) SetFocus(GetDlgItem(dialog, c.focusSetByProcedure));
        // Nonzero tells the dialog manager to focus the control named in wParam, overriding any
        // SetFocus made above; zero leaves the focus where the procedure put it.
        return c.returnsNonzero;
    };
    Then([&] {
        HWND dialog = Dialog("Form");
        // A failed ASSERT leaves only this lambda, so the Escape queued below is still a step of
        // its own and can close the dialog.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.expectedFocus));
        EXPECT_EQ(GetActiveWindow(), dialog);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 77); });
    EXPECT_EQ(seen, 77);
}

INSTANTIATE_TEST_SUITE_P(
    InitResults, DialogFirstFocus,
    ::testing::Values(FirstFocus{"nonzero: first tab stop", true, 0, ID_FIELD},
                      FirstFocus{"zero after SetFocus: the procedure's choice", false, IDCANCEL, IDCANCEL},
                      FirstFocus{"nonzero after SetFocus: the control wParam names", true, IDCANCEL, ID_FIELD}),
    [](const ::testing::TestParamInfo<FirstFocus> &info) { return korvo_test::CaseName(info.param.name); });

TEST_F(DialogTest, template_geometry_in_dialog_units_becomes_pixels) {
    const SIZE base = SansBaseUnits();
    struct Control {
        int id, x, y, cx, cy;
    } controls[] = {{ID_LABEL, 3, 11, 41, 9}, {ID_FIELD, 47, 9, 87, 13}, {ID_NARROW, 47, 29, 30, 13},
                    {IDOK, 37, 69, 50, 14},   {IDCANCEL, 97, 69, 50, 14}};
    Then([&] {
        HWND dialog = Dialog("Form");
        ASSERT_NE(dialog, nullptr);
        // The cast is needed because WS_POPUP is the top bit: the style read back is a signed LONG
        // and would be negative.
        EXPECT_EQ(GetWindowLongA(dialog, GWL_STYLE) & ~WS_VISIBLE,
                  LONG(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
        RECT client;
        GetClientRect(dialog, &client);
        // The template's size is that of the client area, not of the whole window.
        EXPECT_EQ(client.right, Units(180, base.cx, 4));
        EXPECT_EQ(client.bottom, Units(90, base.cy, 8));
        // The client area's corner sits at (10, 6) units in the owner's
        // client area; the frame and caption lie outside it.
        POINT origin{0, 0}, inner{0, 0};
        ClientToScreen(Owner(), &origin);
        ClientToScreen(dialog, &inner);
        EXPECT_EQ(inner.x - origin.x, Units(10, base.cx, 4));
        EXPECT_EQ(inner.y - origin.y, Units(6, base.cy, 8));
        RECT outer;
        GetWindowRect(dialog, &outer);
        EXPECT_EQ(inner.x - outer.left, 3);
        EXPECT_EQ(inner.y - outer.top, 22);
        for (const Control &c : controls) {
            SCOPED_TRACE(c.id);
            RECT r = RectInParent(GetDlgItem(dialog, c.id));
            // Position and size are rounded separately, never the far edge. With a base of 6, the
            // label's x of 3 gives 5 and its width of 41 gives 62, so it ends at 67, though 44
            // units would round to 66.
            EXPECT_EQ(r.left, Units(c.x, base.cx, 4));
            EXPECT_EQ(r.top, Units(c.y, base.cy, 8));
            EXPECT_EQ(r.right - r.left, Units(c.cx, base.cx, 4));
            EXPECT_EQ(r.bottom - r.top, Units(c.cy, base.cy, 8));
        }
        // 4 across and 8 down cancel the divisors, so the result must be the base units
        // themselves, with no rounding involved.
        RECT mapped{4, 8, 8, 16};
        ASSERT_TRUE(MapDialogRect(dialog, &mapped));
        EXPECT_EQ(mapped.left, base.cx);
        EXPECT_EQ(mapped.top, base.cy);
    });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
}

TEST_F(DialogTest, end_dialog_during_initdialog_never_shows_the_dialog) {
    OnInit() = [](HWND dialog, LPARAM) -> INT_PTR {
        EndDialog(dialog, 42);
        return FALSE;
    };
    INT_PTR result = 0;
    // No key is queued to close a dialog, so one that wrongly stayed up would still be there for
    // this step to find.
    Then([&] {
        EXPECT_EQ(Dialog("Form"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        EXPECT_EQ(GetActiveWindow(), Owner());
    });
    RunProgram([&](HWND owner) {
        result = DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0);
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "shown"), 0);
}

TEST_F(DialogTest, owners_disabled_through_nested_dialogs_then_enabled_and_activated) {
    INT_PTR inner = 0, outer = 0;
    // Runs inside the opener's WM_COMMAND, so the inner modal loop nests in the outer one. Both
    // dialogs share this handler, but Form is left by Escape, which takes the IDCANCEL path and so
    // does not open another. The checks come before EndDialog to show that the owner is enabled
    // and active as soon as the inner call returns.
    OnOk() = [&](HWND opener) {
        inner = DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", opener, TestDialogProc, 0);
        EXPECT_TRUE(IsWindowEnabled(opener));
        EXPECT_EQ(GetActiveWindow(), opener);
        EndDialog(opener, 7);
    };
    Then([&] {
        EXPECT_FALSE(IsWindowEnabled(Owner()));
        EXPECT_EQ(GetActiveWindow(), Dialog("Opener"));
    });
    Key("Return");
    Then([&] {
        HWND form = Dialog("Form");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(GetWindow(form, GW_OWNER), Dialog("Opener"));
        EXPECT_FALSE(IsWindowEnabled(Owner()));
        EXPECT_FALSE(IsWindowEnabled(Dialog("Opener")));
        EXPECT_TRUE(IsWindowEnabled(form));
        EXPECT_EQ(GetActiveWindow(), form);
        // The main window's repaints are still delivered.
        InvalidateRect(Owner(), nullptr, TRUE);
    });
    // Must be a step apart from the invalidation: the inner loop needs a turn in between to
    // dispatch the owner's WM_PAINT, which empties the update region.
    Then([&] {
        RECT update;
        EXPECT_FALSE(GetUpdateRect(Owner(), &update, FALSE));
        SetActiveWindow(Owner());  // as a click on the disabled owner would try
        EXPECT_EQ(GetActiveWindow(), Owner());
    });
    Click(5, 5);  // on the owner: brings the innermost dialog forward
    Then([&] { EXPECT_EQ(GetActiveWindow(), Dialog("Form")); });
    Key("Escape");
    Then([&] {
        EXPECT_EQ(Dialog("Form"), nullptr);
        EXPECT_EQ(Dialog("Opener"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        EXPECT_EQ(GetActiveWindow(), Owner());
    });
    RunProgram([&](HWND owner) {
        outer = DialogBoxParamA(GetModuleHandleA(nullptr), "OPENER", owner, TestDialogProc, 0);
    });
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_EQ(outer, 7);
}

// A disabled owner of two shown windows: a click on it brings forward the
// front one, not the one made first.
TEST_F(DialogTest, click_on_a_disabled_owner_activates_its_front_owned_window) {
    Then([&] {
        HWND opener = Dialog("Opener");
        HWND form = Dialog("Form");
        ASSERT_NE(opener, nullptr);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(GetActiveWindow(), form);
        SetActiveWindow(Owner());
        EXPECT_EQ(GetActiveWindow(), Owner());
    });
    Click(600, 400);  // on the owner, clear of both
    Then([&] {
        EXPECT_EQ(GetActiveWindow(), Dialog("Form"));
        // Takes the owned dialogs with it, and OwnerProc posts the quit message that ends the
        // program.
        DestroyWindow(Owner());
    });
    RunProgram([](HWND owner) {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        CreateDialogParamA(instance, "OPENER", owner, TestDialogProc, 0);
        HWND form = CreateDialogParamA(instance, "FORM", owner, TestDialogProc, 0);
        ShowWindow(form, SW_SHOW);
        // Modeless dialogs leave their owner enabled, so the test disables it by hand.
        EnableWindow(owner, FALSE);
    });
}

namespace {

struct Ending {
    const char *name;
    std::vector<const char *> keys;  // "close" for the close box
    // Serves as both the expected return value and the expected command id, since TestDialogProc
    // ends the dialog with the id it received.
    INT_PTR result;
};

void PrintTo(const Ending &c, std::ostream *os) { *os << c.name; }

class DialogEnding : public DialogTest, public ::testing::WithParamInterface<Ending> {};

}  // namespace

TEST_P(DialogEnding, enter_escape_and_close_box_end_the_dialog) {
    const Ending &c = GetParam();
    for (const char *k : c.keys) {
        if (std::string(k) == "close")
            Close();
        else
            Key(k);
    }
    INT_PTR result = 0;
    int exitCode = RunProgram([&](HWND owner) {
        result = DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0);
        // OwnerProc answers with PostQuitMessage(0), hence the exit code of 0 below; 3 would mean
        // the robot ran out of steps first.
        DestroyWindow(owner);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(exitCode, 0);
    // Matches the whole log line, such as "command 1 0" for IDOK with notification code 0. Exactly
    // one match shows that a key does not send its command twice.
    auto logged = [](int id) { return std::count(Log().begin(), Log().end(), "command " + std::to_string(id) + " 0"); };
    EXPECT_EQ(logged(int(c.result)), 1);
    EXPECT_EQ(logged(c.result == IDOK ? IDCANCEL : IDOK), 0);
}

// The tab order is field, narrow field, OK, Cancel: from the field, two Tabs reach OK and three
// reach Cancel.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEnding,
    ::testing::Values(Ending{"Enter in a field presses the default button", {"Return"}, IDOK},
                      Ending{"Escape is Cancel", {"Escape"}, IDCANCEL},
                      Ending{"the close box is Cancel", {"close"}, IDCANCEL},
                      Ending{"Alt+F4 is Cancel", {"Alt+F4"}, IDCANCEL},
                      Ending{"Enter on the focused Cancel button", {"Tab", "Tab", "Tab", "Return"}, IDCANCEL},
                      Ending{"Shift+Tab wraps to the last tab stop", {"Shift+Tab", "Return"}, IDCANCEL},
                      Ending{"Space on the focused OK button", {"Tab", "Tab", "Space"}, IDOK}),
    [](const ::testing::TestParamInfo<Ending> &info) { return korvo_test::CaseName(info.param.name); });

TEST_F(DialogTest, default_frame_follows_the_focus_among_push_buttons) {
    auto isDefault = [](int id) {
        // The button type is a number in the low bits, not a set of flags, so it is masked and
        // compared whole. The dialog is looked up on each call because it does not exist yet when
        // the lambda is made.
        return (GetWindowLongA(GetDlgItem(Dialog("Form"), id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    Then([&] { EXPECT_TRUE(isDefault(IDOK)); });
    Key("Shift+Tab");  // to Cancel
    Then([&] {
        EXPECT_FALSE(isDefault(IDOK));
        EXPECT_TRUE(isDefault(IDCANCEL));
    });
    Key("Tab");  // back to the field
    Then([&] {
        EXPECT_TRUE(isDefault(IDOK));
        EXPECT_FALSE(isDefault(IDCANCEL));
        EXPECT_EQ(GetFocus(), GetDlgItem(Dialog("Form"), ID_FIELD));
    });
    // Moves the focus off the field, so that the mnemonic has a change to show.
    Key("Tab");
    Then([&] { EXPECT_EQ(GetFocus(), GetDlgItem(Dialog("Form"), ID_NARROW)); });
    Key("Alt+N");  // the label's mnemonic gives the field after it the focus
    Then([&] { EXPECT_EQ(GetFocus(), GetDlgItem(Dialog("Form"), ID_FIELD)); });
    Key("Escape");
    RunProgram([](HWND owner) { DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0); });
}

TEST_F(DialogTest, quit_message_ends_the_modal_loop_and_is_posted_again) {
    bool returned = false;
    // No steps: the robot asks the program to quit while the dialog runs.
    int exitCode = RunProgram([&](HWND owner) {
        DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0);
        returned = true;
        EXPECT_EQ(Dialog("Form"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
    });
    // The modal loop takes the WM_QUIT meant for the whole program, so it has to post it again
    // with the same code. Otherwise TestMain's loop would not see it, and the 3 would not come
    // back as the exit code.
    EXPECT_TRUE(returned);
    EXPECT_EQ(exitCode, 3);
}

TEST_F(DialogTest, missing_template_fails_with_minus_one_and_the_last_error) {
    INT_PTR result = 0;
    DWORD error = 0;
    RunProgram([&](HWND owner) {
        result = DialogBoxParamA(GetModuleHandleA(nullptr), "NO_SUCH_DIALOG", owner, TestDialogProc, 0);
        // Read straight after the call, as later API calls may overwrite the error.
        error = GetLastError();
        EXPECT_TRUE(IsWindowEnabled(owner));
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}
