/* Focus and the default button in a dialog: WM_NEXTDLGCTL, DM_GETDEFID
 * and DM_SETDEFID, the default button's frame as the focus moves, Alt and
 * a static label's mnemonic, and the keyboard cues of WM_QUERYUISTATE.
 * Prints its facts on stdout (see probe.h). */
#include "probe.h"

#define ID_NAME_LABEL 10
#define ID_NAME 11
#define ID_PORT_LABEL 12
#define ID_PORT 13
#define ID_TEST 14

static HWND dialog;
/* The template is built here as 16-bit words. used counts words, not bytes, and nothing sets it
   back to 0. */
static WORD templateWords[1024];
static size_t used;

static void Word(WORD w) { templateWords[used++] = w; }
static void Long(DWORD d)
{
    Word(LOWORD(d));
    Word(HIWORD(d));
}
/* The loop tests each character after storing it, so the closing 0 is written too and an empty
   string becomes a single 0 word. */
static void Text(const char *s)
{
    do Word((WORD)(unsigned char)*s); while (*s++);
}
/* Each item must start on a DWORD boundary. As used counts words, an odd count needs one word of
   padding, so 31 becomes 32. */
static void Align(void)
{
    if (used % 2) Word(0);
}
/* Writes the fields in the order the dialog manager reads them. 0xFFFF marks kind as a class
   ordinal instead of a string, and the last 0 says that no creation data follows. */
static void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const char *text)
{
    Align();
    Long(style | WS_CHILD | WS_VISIBLE);
    Long(0);
    Word((WORD)x);
    Word((WORD)y);
    Word((WORD)cx);
    Word((WORD)cy);
    Word(id);
    Word(0xFFFF);
    Word(kind);
    Text(text);
    Word(0);
}

/* Call this once: a second call would append to the first template and still return the start of
   the array. The item order is the tab order, and a label must come right before its field for the
   mnemonic to reach it. */
static const DLGTEMPLATE *MakeTemplate(void)
{
    Long(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    Long(0);
    /* The number of Item calls below; the two have to change together. */
    Word(7);
    Word(10);
    Word(10);
    Word(180);
    Word(90);
    Word(0);
    Word(0);
    Text("Dialog probe");
    Word(8);
    Text("MS Sans Serif");
    Item(SS_LEFT, 7, 9, 40, 10, ID_NAME_LABEL, 0x0082, "&Name:");
    Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 100, 13, ID_NAME, 0x0081, "");
    Item(SS_LEFT, 7, 27, 40, 10, ID_PORT_LABEL, 0x0082, "&Port:");
    Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 25, 100, 13, ID_PORT, 0x0081, "");
    Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 60, 50, 14, IDOK, 0x0080, "OK");
    Item(WS_TABSTOP | BS_PUSHBUTTON, 62, 60, 50, 14, IDCANCEL, 0x0080, "Cancel");
    Item(WS_TABSTOP | BS_PUSHBUTTON, 117, 60, 50, 14, ID_TEST, 0x0080, "&Test");
    return (const DLGTEMPLATE *)templateWords;
}

static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG: dialog = window; return TRUE;
    case WM_COMMAND:
        /* The click is only recorded. Neither OK nor Cancel ends the dialog, so it stays open for
           the later steps until Close. */
        if (HIWORD(wParam) == BN_CLICKED) Saw("COMMAND(%d)", (int)LOWORD(wParam));
        return TRUE;
    /* FALSE passes the message on to the default handling, so logging it does not stop the cue
       state from changing. */
    case WM_UPDATEUISTATE: Saw("UPDATEUISTATE(%d,%d)", (int)LOWORD(wParam), (int)HIWORD(wParam)); return FALSE;
    case WM_CHANGEUISTATE: Saw("CHANGEUISTATE(%d,%d)", (int)LOWORD(wParam), (int)HIWORD(wParam)); return FALSE;
    default: return FALSE;
    }
}

static LRESULT CALLBACK ProbeOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

static int FocusId(void) { return GetDlgCtrlID(GetFocus()); }

/* The buttons drawn with the default frame, by id. */
static void Frames(const char *name)
{
    static const int ids[] = {IDOK, IDCANCEL, ID_TEST};
    char list[64] = "";
    int i;
    for (i = 0; i < 3; ++i) {
        LONG style = GetWindowLongA(GetDlgItem(dialog, ids[i]), GWL_STYLE);
        /* The low four bits of a button's style hold its type. This shows which button is drawn as
           the default, which State reports apart from the id that DM_GETDEFID gives. */
        if ((style & 0x0F) == BS_DEFPUSHBUTTON) {
            char one[8];
            snprintf(one, sizeof one, "%s%d", list[0] ? " " : "", ids[i]);
            strcat(list, one);
        }
    }
    Fact(name, "%s", list[0] ? list : "none");
}

static void State(const char *when)
{
    char name[96];
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    snprintf(name, sizeof name, "%s: focus", when);
    Fact(name, "%d", FocusId());
    snprintf(name, sizeof name, "%s: DM_GETDEFID", when);
    Fact(name, "%s %d", HIWORD(def) == DC_HASDEFID ? "DC_HASDEFID" : "no", (int)LOWORD(def));
    snprintf(name, sizeof name, "%s: framed", when);
    Frames(name);
    snprintf(name, sizeof name, "%s: messages", when);
    FactSeen(name);
}

/* The dialog is modal, so this call returns only after Close has called EndDialog. The steps in
   between run while it is still active. */
static void Open(void) { DialogBoxIndirectParamA(GetModuleHandleA(NULL), MakeTemplate(), probeWindow, DialogProc, 0); }
static void Start(void)
{
    State("at the start");
    Fact("at the start: WM_QUERYUISTATE", "%d", (int)SendMessageA(dialog, WM_QUERYUISTATE, 0, 0));
}
static void Tab(void) { Press(VK_TAB); }
static void AfterTab1(void) { State("Tab"); }
static void AfterTab2(void) { State("Tab again"); }
static void AfterTab3(void) { State("Tab a third time, onto Cancel"); }
static void AfterTab4(void) { State("Tab onto Test"); }
static void AfterTab5(void) { State("Tab round to the name"); }
/* Starts with the focus on the name, where the fifth Tab left it. With lParam FALSE, wParam 0
   means next and 1 previous; with TRUE it is a window handle. The last move leaves the focus on
   the port, which SetDefId and Return rely on. */
static void NextDlgCtl(void)
{
    SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
    State("WM_NEXTDLGCTL next");
    SendMessageA(dialog, WM_NEXTDLGCTL, 1, FALSE);
    State("WM_NEXTDLGCTL previous");
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, ID_TEST), TRUE);
    State("WM_NEXTDLGCTL onto Test by handle");
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, ID_PORT), TRUE);
    State("WM_NEXTDLGCTL onto the port by handle");
}
static void SetDefId(void)
{
    Fact("DM_SETDEFID Test returns", "%d", (int)SendMessageA(dialog, DM_SETDEFID, ID_TEST, 0));
    State("DM_SETDEFID Test, the focus in a field");
}
static void Return(void) { Press(VK_RETURN); }
static void AfterReturn(void) { State("Return in the port field"); }
/* Makes OK the default again and empties the log, so that the Alt steps report only their own
   messages. */
static void ResetDefId(void)
{
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    probeSeen[0] = '\0';
}
static void AltN(void) { PressWith(VK_MENU, 'N'); }
static void AfterAltN(void)
{
    State("Alt+N, the name label's mnemonic");
    Fact("after Alt: WM_QUERYUISTATE", "%d", (int)SendMessageA(dialog, WM_QUERYUISTATE, 0, 0));
}
static void AltP(void) { PressWith(VK_MENU, 'P'); }
static void AfterAltP(void) { State("Alt+P, the port label's mnemonic"); }
static void AltT(void) { PressWith(VK_MENU, 'T'); }
static void AfterAltT(void) { State("Alt+T, the Test button's mnemonic"); }
static void ChangeUi(void)
{
    /* UISF_HIDEFOCUS is 1 and UISF_HIDEACCEL is 2, so setting both gives 3. Clearing the second
       below should leave 1. */
    SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
    Fact("WM_CHANGEUISTATE set both: WM_QUERYUISTATE", "%d", (int)SendMessageA(dialog, WM_QUERYUISTATE, 0, 0));
    FactSeen("WM_CHANGEUISTATE set both: messages");
    SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
    Fact("WM_CHANGEUISTATE clear the accelerators' flag: WM_QUERYUISTATE", "%d",
         (int)SendMessageA(dialog, WM_QUERYUISTATE, 0, 0));
    FactSeen("WM_CHANGEUISTATE clear: messages");
}
static void Close(void) { EndDialog(dialog, 0); }

/* The order matters, since each step starts from the focus and default button the one before it
   left. NULL ends the list. */
static const ProbeStep kSteps[] = {
    Open, Start, Tab, AfterTab1, Tab, AfterTab2, Tab, AfterTab3, Tab, AfterTab4, Tab, AfterTab5, NextDlgCtl,
    SetDefId, Return, AfterReturn, ResetDefId, AltN, AfterAltN, AltP, AfterAltP, AltT, AfterAltT, ChangeUi, Close,
    NULL,
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    (void)TypeKeys;
    (void)WindowText;
    (void)ClickClient;
    return RunProbe(instance, "Dialog probe", NULL, kSteps, NULL);
}
