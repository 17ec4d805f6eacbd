/* The edit field as users drive it: word moves, selections by keys and
 * mouse, single-level undo, the clipboard messages, the length limit and
 * the keys it ignores.  Prints its facts on stdout (see probe.h). */
#include "probe.h"

#define ID_FIELD 100

static HWND field;
/* The word moves are measured on this text: "beta-gamma" starts at 6, two spaces follow at 16,
   "delta" starts at 18 and the length is 23. */
static const char kText[] = "alpha beta-gamma  delta";

/* EM_GETSEL gives the lower position first, so the fact does not tell at which end the caret is. */
static void Selection(const char *name)
{
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    Fact(name, "%d %d", (int)start, (int)end);
}

static void TextFact(const char *name)
{
    char text[128];
    WindowText(field, text, sizeof text);
    Fact(name, "%s", text);
}

static void Create(HWND window)
{
    field = CreateWindowExA(0, "EDIT", kText, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10,
                            300, 24, window, (HMENU)(INT_PTR)ID_FIELD, GetModuleHandleA(NULL), NULL);
    /* DoubleClickWord measures with this same font; the two must agree for its click to land
       inside the word. */
    SendMessageA(field, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
}

static LRESULT CALLBACK ProbeOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == ID_FIELD) {
        switch (HIWORD(wParam)) {
        case EN_CHANGE: Saw("EN_CHANGE"); break;
        case EN_UPDATE: Saw("EN_UPDATE"); break;
        case EN_MAXTEXT: Saw("EN_MAXTEXT"); break;
        default: break;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

/* Setting the text can itself send EN_UPDATE and EN_CHANGE, so the log is emptied last. The caret
   ends up at 0 and there is nothing to undo. */
static void Reset(const char *text)
{
    SetWindowTextA(field, text);
    SendMessageA(field, EM_SETSEL, 0, 0);
    SendMessageA(field, EM_EMPTYUNDOBUFFER, 0, 0);
    probeSeen[0] = '\0';
}

static void Start(void)
{
    SetFocus(field);
    /* Asked before Reset, which empties the undo buffer and would hide the answer. */
    Fact("EM_CANUNDO after the text was set", "%d", (int)SendMessageA(field, EM_CANUNDO, 0, 0));
    Reset(kText);
}

/* Numbers the facts of both the Ctrl+Right and the Ctrl+Left series; ToEnd sets it back to 0
   between them. */
static int moves;
static void CtrlRight(void) { PressWith(VK_CONTROL, VK_RIGHT); }
static void AfterCtrlRight(void)
{
    char name[48];
    snprintf(name, sizeof name, "Ctrl+Right %d from the start", ++moves);
    Selection(name);
}
static void ToEnd(void)
{
    /* 23 is the length of kText and has to follow it if the text changes. */
    SendMessageA(field, EM_SETSEL, 23, 23);
    moves = 0;
}
static void CtrlLeft(void) { PressWith(VK_CONTROL, VK_LEFT); }
static void AfterCtrlLeft(void)
{
    char name[48];
    snprintf(name, sizeof name, "Ctrl+Left %d from the end", ++moves);
    Selection(name);
}
static void ShiftCtrlRight(void)
{
    SendMessageA(field, EM_SETSEL, 0, 0);
    /* Shift is held across both word moves so that they extend one selection from 0. Without the
       key-up at the end, the steps after this would run with Shift still down. */
    keybd_event(VK_SHIFT, 0, 0, 0);
    PressWith(VK_CONTROL, VK_RIGHT);
    PressWith(VK_CONTROL, VK_RIGHT);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
}
static void AfterShiftCtrlRight(void) { Selection("Shift+Ctrl+Right twice from the start"); }
/* Sets no selection of its own: it moves the end that ShiftCtrlRight left, so it must come after
   that step. */
static void ShiftCtrlLeft(void) { keybd_event(VK_SHIFT, 0, 0, 0); PressWith(VK_CONTROL, VK_LEFT); keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0); }
static void AfterShiftCtrlLeft(void) { Selection("then Shift+Ctrl+Left"); }
static void ShiftEnd(void)
{
    SendMessageA(field, EM_SETSEL, 6, 6);
    PressWith(VK_SHIFT, VK_END);
}
static void AfterShiftEnd(void) { Selection("Shift+End from 6"); }
/* The anchor is still the 6 set in ShiftEnd, so the selection should turn from 6 to 23 into 0 to
   6. */
static void ShiftHome(void) { PressWith(VK_SHIFT, VK_HOME); }
static void AfterShiftHome(void) { Selection("then Shift+Home"); }
static void DoubleClickWord(void)
{
    /* Into "beta": past "alpha " by the text's own width. */
    SIZE size;
    HDC dc = GetDC(field);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    /* The 8 is the length of "alpha be", which puts the click between the e and the t of "beta". */
    GetTextExtentPoint32A(dc, "alpha be", 8, &size);
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    SendMessageA(field, EM_SETSEL, 0, 0);
    ClickClient(field, 1 + (int)size.cx, 10, 2);
}
static void AfterDoubleClickWord(void) { Selection("a double-click in beta of beta-gamma"); }

static void TypeAtEnd(void)
{
    Reset("abc");
    SendMessageA(field, EM_SETSEL, 3, 3);
    TypeKeys("xy");
}
static void AfterTypeAtEnd(void)
{
    TextFact("typed xy after abc");
    Fact("then EM_CANUNDO", "%d", (int)SendMessageA(field, EM_CANUNDO, 0, 0));
    /* Drops the notifications from typing, so that AfterCtrlZ shows only those of the undo. */
    probeSeen[0] = '\0';
}
static void CtrlZ(void) { PressWith(VK_CONTROL, 'Z'); }
static void AfterCtrlZ(void)
{
    TextFact("then Ctrl+Z");
    Selection("then Ctrl+Z: selection");
    Fact("then Ctrl+Z: EM_CANUNDO", "%d", (int)SendMessageA(field, EM_CANUNDO, 0, 0));
    FactSeen("then Ctrl+Z: notifications");
}
/* The same CtrlZ step runs a second time before this. With a single undo level, undoing again
   takes back the undo, so the typed xy should return. */
static void AfterSecondCtrlZ(void)
{
    TextFact("then Ctrl+Z again");
    Selection("then Ctrl+Z again: selection");
}
static void UndoMessages(void)
{
    Fact("EM_UNDO returns", "%d", (int)SendMessageA(field, EM_UNDO, 0, 0));
    TextFact("after EM_UNDO");
    Fact("WM_UNDO returns", "%d", (int)SendMessageA(field, WM_UNDO, 0, 0));
    TextFact("after WM_UNDO");
    SendMessageA(field, EM_EMPTYUNDOBUFFER, 0, 0);
    Fact("EM_CANUNDO after EM_EMPTYUNDOBUFFER", "%d", (int)SendMessageA(field, EM_CANUNDO, 0, 0));
    Fact("EM_UNDO with nothing to undo returns", "%d", (int)SendMessageA(field, EM_UNDO, 0, 0));
    TextFact("after that EM_UNDO");
    probeSeen[0] = '\0';
}
static void ClipboardMessages(void)
{
    Reset("one two three");
    SendMessageA(field, EM_SETSEL, 4, 7);
    SendMessageA(field, WM_COPY, 0, 0);
    TextFact("WM_COPY of two leaves");
    FactSeen("WM_COPY: notifications");
    /* Puts the copied "two" over "one", which should give "two two three"; the EM_UNDO below
       restores the text, and the positions 8 to 13 used for the cut depend on that. */
    SendMessageA(field, EM_SETSEL, 0, 3);
    SendMessageA(field, WM_PASTE, 0, 0);
    TextFact("WM_PASTE over one");
    Selection("WM_PASTE: selection");
    FactSeen("WM_PASTE: notifications");
    Fact("WM_PASTE: EM_CANUNDO", "%d", (int)SendMessageA(field, EM_CANUNDO, 0, 0));
    SendMessageA(field, EM_UNDO, 0, 0);
    TextFact("EM_UNDO after WM_PASTE");
    SendMessageA(field, EM_SETSEL, 8, 13);
    SendMessageA(field, WM_CUT, 0, 0);
    TextFact("WM_CUT of three");
    /* WM_CLEAR deletes without touching the clipboard, so the paste that follows should insert
       "three" from the cut, not "one". */
    SendMessageA(field, EM_SETSEL, 0, 3);
    SendMessageA(field, WM_CLEAR, 0, 0);
    TextFact("WM_CLEAR of one");
    SendMessageA(field, EM_SETSEL, 0, 0);
    SendMessageA(field, WM_PASTE, 0, 0);
    TextFact("WM_PASTE after WM_CUT and WM_CLEAR");
    SendMessageA(field, EM_SETSEL, 2, 2);
    SendMessageA(field, WM_CLEAR, 0, 0);
    TextFact("WM_CLEAR without a selection");
    SendMessageA(field, EM_SETREADONLY, TRUE, 0);
    /* A selection is needed here, or cutting and clearing would have nothing to remove even in a
       writable field. */
    SendMessageA(field, EM_SETSEL, 0, 3);
    SendMessageA(field, WM_CUT, 0, 0);
    SendMessageA(field, WM_CLEAR, 0, 0);
    SendMessageA(field, WM_PASTE, 0, 0);
    TextFact("WM_CUT, WM_CLEAR and WM_PASTE on a read-only field");
    SendMessageA(field, EM_SETREADONLY, FALSE, 0);
    probeSeen[0] = '\0';
}
static void LimitTyping(void)
{
    Reset("");
    /* The limit outlasts this step and also applies in LimitPaste, which lifts it at its end. */
    SendMessageA(field, EM_LIMITTEXT, 5, 0);
    probeSeen[0] = '\0';
    TypeKeys("abcdefg");
}
static void AfterLimitTyping(void)
{
    TextFact("typed abcdefg into a field limited to 5");
    FactSeen("typed abcdefg into a field limited to 5: notifications");
}
static void LimitPaste(void)
{
    SetWindowTextA(field, "");
    SendMessageA(field, EM_SETSEL, 0, 0);
    /* The clipboard holds "three" from WM_CUT. */
    probeSeen[0] = '\0';
    /* With "12" in place there is room for 3 more characters, while the clipboard text has 5. The
       notifications of this insertion are in the log too. */
    SendMessageA(field, EM_REPLACESEL, TRUE, (LPARAM)"12");
    SendMessageA(field, WM_PASTE, 0, 0);
    TextFact("12, then WM_PASTE of three, limited to 5");
    FactSeen("12, then WM_PASTE of three, limited to 5: notifications");
    /* The limit binds what the user enters, not text set by the program, so all 8 characters
       should stay. */
    SetWindowTextA(field, "abcdefgh");
    TextFact("WM_SETTEXT of 8 characters, limited to 5");
    Fact("EM_GETLIMITTEXT", "%d", (int)SendMessageA(field, EM_GETLIMITTEXT, 0, 0));
    /* 0 asks for the control's default maximum, which also lets InsertKey type freely. */
    SendMessageA(field, EM_LIMITTEXT, 0, 0);
    Fact("EM_GETLIMITTEXT after EM_LIMITTEXT 0", "%d", (int)SendMessageA(field, EM_GETLIMITTEXT, 0, 0));
    probeSeen[0] = '\0';
}
/* Reset leaves the caret before the a, so the result tells the two modes apart: "zabc" if z is
   inserted, "zbc" if it overwrites. */
static void InsertKey(void)
{
    Reset("abc");
    Press(VK_INSERT);
    TypeKeys("z");
}
static void AfterInsertKey(void)
{
    TextFact("Insert, then z at the start of abc");
    Selection("Insert, then z: selection");
}

/* Input and its report are separate steps, so that the keys can be handled in between. Each
   Ctrl+arrow pair appears five times to cross the whole text. */
static const ProbeStep kSteps[] = {
    Start, CtrlRight, AfterCtrlRight, CtrlRight, AfterCtrlRight, CtrlRight, AfterCtrlRight, CtrlRight, AfterCtrlRight,
    CtrlRight, AfterCtrlRight, ToEnd, CtrlLeft, AfterCtrlLeft, CtrlLeft, AfterCtrlLeft, CtrlLeft, AfterCtrlLeft,
    CtrlLeft, AfterCtrlLeft, CtrlLeft, AfterCtrlLeft, ShiftCtrlRight, AfterShiftCtrlRight, ShiftCtrlLeft,
    AfterShiftCtrlLeft, ShiftEnd, AfterShiftEnd, ShiftHome, AfterShiftHome, DoubleClickWord, AfterDoubleClickWord,
    TypeAtEnd, AfterTypeAtEnd, CtrlZ, AfterCtrlZ, CtrlZ, AfterSecondCtrlZ, UndoMessages, ClipboardMessages,
    LimitTyping, AfterLimitTyping, LimitPaste, InsertKey, AfterInsertKey, NULL,
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    return RunProbe(instance, "Edit probe", NULL, kSteps, Create);
}
