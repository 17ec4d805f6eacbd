// MessageBoxA: its window, texts and buttons, with and without an owner.
#include <algorithm>

#include "case_name.h"
#include "dialog_fixture.h"

namespace {

using namespace w32::robot;

// Returns the first static child as the message text; the boxes in these tests request no icon,
// which could add another static control.
HWND StaticText(HWND box) { return FindWindowExA(box, nullptr, "STATIC", nullptr); }

// Counts visible top-level dialog windows with this caption. Passing the previous match as the
// starting point continues the search behind it, so several boxes with the same caption are each
// counted once.
int CountBoxes(const char *caption) {
    int n = 0;
    for (HWND h = FindWindowExA(nullptr, nullptr, "#32770", caption); h != nullptr;
         h = FindWindowExA(nullptr, h, "#32770", caption))
        if (IsWindowVisible(h)) ++n;
    return n;
}

}  // namespace

TEST_F(DialogTest, message_box_with_owner_disables_it_until_dismissed) {
    int result = 0;
    Then([] {
        HWND box = FindWindowA("#32770", "Error in Dialog");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Text(box), "Error in Dialog");
        EXPECT_EQ(Text(StaticText(box)), "Connection must be entered");
        HWND ok = GetDlgItem(box, IDOK);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(Text(ok), "OK");
        // The focus sits on the button from the start, so the keyboard can answer the box at once.
        EXPECT_EQ(GetFocus(), ok);
        EXPECT_EQ(GetWindow(box, GW_OWNER), Owner());
        EXPECT_FALSE(IsWindowEnabled(Owner()));
        EXPECT_EQ(GetActiveWindow(), box);
    });
    ClickControl(IDOK);
    Then([] {
        EXPECT_EQ(FindWindowA("#32770", "Error in Dialog"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        EXPECT_EQ(GetActiveWindow(), Owner());
    });
    // MessageBoxA runs its own modal loop, so the steps queued above run inside this call and the
    // result is known only after the click.
    RunProgram([&](HWND owner) { result = MessageBoxA(owner, "Connection must be entered", "Error in Dialog", MB_OK); });
    EXPECT_EQ(result, IDOK);
}

// Each OK in the form nests another message loop inside the command handler of the previous one.
// The calls can only return from the innermost outwards, and the steps below follow that order.
TEST_F(DialogTest, message_box_without_owner_leaves_its_dialog_usable) {
    std::vector<int> boxes;
    // Adds each answer when its box returns, so the second box's answer is stored first.
    OnOk() = [&](HWND) { boxes.push_back(MessageBoxA(nullptr, "No Table Selected", "Error in Dialog", MB_OK)); };
    INT_PTR result = 0;
    Key("Return");  // OK in the form shows the first box
    Then([] {
        HWND box = FindWindowA("#32770", "Error in Dialog");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Text(StaticText(box)), "No Table Selected");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        // A message box disables only the owner it is given. This one has none, so the form keeps
        // accepting input while the box is open.
        EXPECT_TRUE(IsWindowEnabled(FindWindowA("#32770", "Form")));
        EXPECT_FALSE(IsWindowEnabled(Owner()));  // still the form's owner
        SetActiveWindow(FindWindowA("#32770", "Form"));  // the user turns to the form
    });
    ClickControl(IDOK);  // a second OK shows a second box
    Then([] { EXPECT_EQ(CountBoxes("Error in Dialog"), 2); });
    Key("Return");  // dismisses the second box
    Then([&] {
        EXPECT_EQ(CountBoxes("Error in Dialog"), 1);
        // Only the second box has returned; the first MessageBoxA call is still waiting further
        // down the stack.
        EXPECT_EQ(boxes.size(), 1u);
        SetActiveWindow(FindWindowA("#32770", "Form"));
    });
    ClickControl(IDCANCEL);  // Cancel ends the form before the first box is dismissed
    Then([] {
        HWND form = FindWindowA("#32770", "Form");
        // The form has been ended, but DialogBoxParamA cannot return while the first box's loop
        // runs inside its handler. The window may therefore still exist, as long as it is hidden.
        EXPECT_TRUE(form == nullptr || !IsWindowVisible(form));
        EXPECT_EQ(CountBoxes("Error in Dialog"), 1);
        // The main window is enabled as soon as the form ends, without waiting for the remaining
        // box.
        EXPECT_TRUE(IsWindowEnabled(Owner()));
        SetActiveWindow(FindWindowA("#32770", "Error in Dialog"));
    });
    Key("Escape");
    Then([] {
        // A null caption matches any title, so neither the form nor a box may be left.
        EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Owner()));
    });
    RunProgram([&](HWND owner) {
        result = DialogBoxParamA(GetModuleHandleA(nullptr), "FORM", owner, TestDialogProc, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(boxes, (std::vector<int>{IDOK, IDOK}));
}

namespace {

struct Answer {
    const char *name;
    UINT type;
    const char *key;
    // The id of the button that the key is expected to press.
    int result;
};

void PrintTo(const Answer &c, std::ostream *os) { *os << c.name; }

class MessageBoxAnswer : public DialogTest, public ::testing::WithParamInterface<Answer> {};

}  // namespace

// The key is queued before the box exists and reaches it once its loop runs.
TEST_P(MessageBoxAnswer, message_box_buttons_and_their_answers) {
    const Answer &c = GetParam();
    Key(c.key);
    int result = 0;
    RunProgram([&](HWND owner) { result = MessageBoxA(owner, "Text", "Caption", c.type); });
    EXPECT_EQ(result, c.result);
}

// Escape answers OK where OK is the only button, and Cancel where there is one. A plain N works
// without Alt because no control in the box takes text. MB_DEFBUTTON2 moves Enter from Yes to No,
// the second button.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxAnswer,
    ::testing::Values(Answer{"OK: Escape answers OK", MB_OK, "Escape", IDOK},
                      Answer{"OK: Enter", MB_OK, "Return", IDOK},
                      Answer{"OK and Cancel: Escape answers Cancel", MB_OKCANCEL, "Escape", IDCANCEL},
                      Answer{"Yes and No: the No mnemonic", MB_YESNO, "N", IDNO},
                      Answer{"Yes, No, Cancel with the second default", MB_YESNOCANCEL | MB_DEFBUTTON2, "Return",
                             IDNO},
                      Answer{"Retry and Cancel: Enter on Retry", MB_RETRYCANCEL, "Return", IDRETRY}),
    [](const ::testing::TestParamInfo<Answer> &info) { return korvo_test::CaseName(info.param.name); });
