/* The lists a user picks from: a CBS_SIMPLE | CBS_SORT combobox whose list
 * follows its field, and a sorted list box, driven by keys and the mouse.
 * Prints its facts on stdout (see probe.h). */
#include "probe.h"

#define ID_COMBO 100
#define ID_LIST 200

static HWND combo, list;

/* The sort styles put these in order: alpha is 0, beta 1, delta 2, epsilon 3 and gamma 4. The
   table entries follow them, so table00 is 5 and table39 is 44. */
static const char *const kNames[] = {"gamma", "alpha", "epsilon", "beta", "delta"};

/* The combobox's own list: the child that is not its edit field. */
static HWND ComboList(void)
{
    HWND child;
    char name[32];
    for (child = GetWindow(combo, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        GetClassNameA(child, name, sizeof name);
        /* The list is found by not being the edit field, so its class name need not be known. */
        if (lstrcmpiA(name, "Edit") != 0) return child;
    }
    return NULL;
}

static HWND ComboField(void)
{
    HWND child;
    char name[32];
    for (child = GetWindow(combo, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "Edit") == 0) return child;
    }
    return NULL;
}

/* Rows that fit in a list box's client area: the facts below are told
 * against them, as the rows depend on the font's height. */
static int RowsInView(HWND box)
{
    RECT r;
    /* A height of zero or an error (-1) gives 0 rows rather than a division by zero. The client
       rectangle starts at 0, so r.bottom is its height, and the division drops a partly shown row:
       146 pixels with rows of 13 give 11. */
    int height = (int)SendMessageA(box, LB_GETITEMHEIGHT, 0, 0);
    GetClientRect(box, &r);
    return height > 0 ? (int)(r.bottom / height) : 0;
}

/* Prints five facts under one prefix. The last, through FactSeen, also empties the log, so the
   next call tells only of notifications that came later. A selection of -1 means none. */
static void ComboFacts(const char *when)
{
    char name[64], text[64];
    snprintf(name, sizeof name, "%s: selection", when);
    Fact(name, "%d", (int)SendMessageA(combo, CB_GETCURSEL, 0, 0));
    snprintf(name, sizeof name, "%s: caret", when);
    Fact(name, "%d", (int)SendMessageA(ComboList(), LB_GETCARETINDEX, 0, 0));
    snprintf(name, sizeof name, "%s: top", when);
    Fact(name, "%d", (int)SendMessageA(combo, CB_GETTOPINDEX, 0, 0));
    WindowText(combo, text, sizeof text);
    snprintf(name, sizeof name, "%s: field", when);
    Fact(name, "%s", text);
    snprintf(name, sizeof name, "%s: notifications", when);
    FactSeen(name);
}

static void Create(HWND window)
{
    int i;
    char name[16];
    HINSTANCE instance = GetModuleHandleA(NULL);
    combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE | CBS_SORT,
                            10, 10, 200, 150, window, (HMENU)(INT_PTR)ID_COMBO, instance, NULL);
    list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_SORT,
                           230, 10, 200, 150, window, (HMENU)(INT_PTR)ID_LIST, instance, NULL);
    SendMessageA(combo, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    SendMessageA(list, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    for (i = 0; i < 5; ++i) {
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kNames[i]);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)kNames[i]);
    }
    /* Added from 39 down to 0, so the rows ascend only through the sort styles. Two digits make
       text order match number order: table2 would sort after table10, table02 does not. */
    for (i = 39; i >= 0; --i) {
        snprintf(name, sizeof name, "table%02d", i);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    }
}

static LRESULT CALLBACK ProbeOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam != 0) {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        /* Stays NULL for codes that are not recorded. The control's id has to pick the switch,
           because the two classes share numbers: CBN_SELCHANGE and LBN_SELCHANGE are both 1. */
        const char *name = NULL;
        if (id == ID_COMBO) {
            switch (code) {
            case CBN_SELCHANGE: name = "CBN_SELCHANGE"; break;
            case CBN_DBLCLK: name = "CBN_DBLCLK"; break;
            case CBN_EDITCHANGE: name = "CBN_EDITCHANGE"; break;
            case CBN_EDITUPDATE: name = "CBN_EDITUPDATE"; break;
            default: break;  /* focus changes are not asked about here */
            }
        } else if (id == ID_LIST) {
            switch (code) {
            case LBN_SELCHANGE: name = "LBN_SELCHANGE"; break;
            case LBN_DBLCLK: name = "LBN_DBLCLK"; break;
            default: break;
            }
        }
        if (name) Saw("%s", name);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static void Start(void)
{
    SetFocus(combo);
    probeSeen[0] = '\0';
    ComboFacts("at the start");
}
/* keybd_event only queues the keys, and the window gets them after the step returns. So the step
   that presses and the step that reads the result are separate entries in kSteps. */
static void TypeGa(void) { TypeKeys("ga"); }
static void AfterGa(void) { ComboFacts("typed ga"); }
static void Down(void) { Press(VK_DOWN); }
static void AfterDown(void) { ComboFacts("then Down"); }
static void AfterSecondDown(void) { ComboFacts("then Down again"); }
/* This step selects nothing itself: the keys replace the old text only if the Down steps left it
   selected. The first entry that starts with table3 is table30, at 35. */
static void TypeTable3(void) { TypeKeys("table3"); }
static void AfterTable3(void) { ComboFacts("typed table3 over the selected text"); }
static void Up(void) { Press(VK_UP); }
static void AfterUp(void) { ComboFacts("then Up"); }
/* The selection before a page key, handed from PageDown to AfterPageDown and from there to
   AfterPageUp. */
static int before;
static void PageDown(void)
{
    SendMessageA(combo, CB_SETCURSEL, 5, 0);
    before = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    probeSeen[0] = '\0';
    Press(VK_NEXT);
}
/* With 10 rows in view and table00 on top, a move from 5 to 14 makes both facts yes: 14 - 5 is 10
   - 1, and top 5 + 10 - 1 is 14. */
static void AfterPageDown(void)
{
    int now = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    Fact("PageDown from table00: moved by rows in view less one", "%s",
         now - before == RowsInView(ComboList()) - 1 ? "yes" : "no");
    Fact("PageDown from table00: selection is the last row in view", "%s",
         now == (int)SendMessageA(combo, CB_GETTOPINDEX, 0, 0) + RowsInView(ComboList()) - 1 ? "yes" : "no");
    FactSeen("PageDown from table00: notifications");
    before = now;
}
static void PageUp(void) { Press(VK_PRIOR); }
static void AfterPageUp(void)
{
    int now = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    Fact("then PageUp: moved back by rows in view less one", "%s",
         before - now == RowsInView(ComboList()) - 1 ? "yes" : "no");
    FactSeen("then PageUp: notifications");
}
static void End(void) { Press(VK_END); }
static void AfterEnd(void)
{
    DWORD start = 0, end = 0;
    SendMessageA(ComboField(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    Fact("then End: field selection", "%d %d", (int)start, (int)end);
    ComboFacts("then End");
}
static void TypeZz(void)
{
    /* From 0 to -1 selects the whole text, so the first key typed replaces it. */
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    TypeKeys("zz");
}
static void AfterZz(void) { ComboFacts("typed zz, which no entry starts with"); }
static void TypeGaAgain(void)
{
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    TypeKeys("ga");
}
/* No facts are printed between TypeGaAgain and this step, so AfterErase reports the notifications
   of the typing and the erasing together. */
static void Erase(void)
{
    Press(VK_BACK);
    Press(VK_BACK);
}
static void AfterErase(void) { ComboFacts("typed ga over all of zz, then two Backspaces"); }
static void Wheel(void)
{
    RECT r;
    HWND inner = ComboList();
    SendMessageA(combo, CB_SETTOPINDEX, 0, 0);
    GetWindowRect(inner, &r);
    /* The pointer goes to the middle of the list, in screen coordinates. A negative delta turns
       the wheel towards the user, which scrolls down. */
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mouse_event(MOUSEEVENTF_WHEEL, 0, 0, (DWORD)-WHEEL_DELTA, 0);
}
static void AfterWheel(void) { ComboFacts("one wheel step down over the list"); }
static void DoubleClickRow(void)
{
    RECT row;
    HWND inner = ComboList();
    /* Counted from the present top row, whatever the wheel step scrolled: top 3 gives row 4.
       LB_GETITEMRECT answers in client coordinates, as ClickClient expects. */
    WPARAM second = (WPARAM)SendMessageA(inner, LB_GETTOPINDEX, 0, 0) + 1;
    SendMessageA(inner, LB_GETITEMRECT, second, (LPARAM)&row);
    ClickClient(inner, (row.left + row.right) / 2, (row.top + row.bottom) / 2, 2);
}
static void AfterDoubleClick(void) { ComboFacts("a double-click on the list's second visible row"); }

/* The top row's number varies with the font, so unless it is 0 the fact tells how it relates to
   the selection. With 10 rows in view, selection 44 and top 35 fit, as 35 + 10 - 1 is 44. */
static void ListFacts(const char *when)
{
    char name[80];
    int selection = (int)SendMessageA(list, LB_GETCURSEL, 0, 0), top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    snprintf(name, sizeof name, "%s: selection", when);
    Fact(name, "%d", selection);
    snprintf(name, sizeof name, "%s: top", when);
    if (top == 0)
        Fact(name, "0");
    else
        Fact(name, "%s", top + RowsInView(list) - 1 == selection ? "the selection is the last row in view" : "other");
    snprintf(name, sizeof name, "%s: notifications", when);
    FactSeen(name);
}
static void ListT(void)
{
    SetFocus(list);
    probeSeen[0] = '\0';
    Press('T');
}
static void AfterListT(void) { ListFacts("list box, t"); }
static void ListTAgain(void) { Press('T'); }
static void AfterListTAgain(void) { ListFacts("list box, t again"); }
/* gamma, at 4, lies above the table entries, so a search going down from one of those has to wrap
   to reach it. */
static void ListG(void) { Press('G'); }
static void AfterListG(void) { ListFacts("list box, g"); }
static void ListSelectString(void)
{
    /* A start of -1 searches from the first entry, and case is ignored: EP finds epsilon, 3. */
    Fact("LB_SELECTSTRING ep from the start", "%d", (int)SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)"EP"));
    ListFacts("after LB_SELECTSTRING");
    /* The search starts after entry 44, the last, so it wraps to the top and finds table00, 5. */
    Fact("LB_SELECTSTRING table from the last entry", "%d",
         (int)SendMessageA(list, LB_SELECTSTRING, 44, (LPARAM)"table"));
    Fact("LB_SELECTSTRING nothing that matches", "%d", (int)SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)"q"));
    ListFacts("after a LB_SELECTSTRING that failed");
}
static void ListEnd(void) { Press(VK_END); }
static void AfterListEnd(void) { ListFacts("list box, End"); }
static void ListHome(void) { Press(VK_HOME); }
static void AfterListHome(void) { ListFacts("list box, Home"); }
static void ListPageDown(void) { Press(VK_NEXT); }
static void AfterListPageDown(void)
{
    Fact("list box, PageDown from the first entry: selection is rows in view less one", "%s",
         (int)SendMessageA(list, LB_GETCURSEL, 0, 0) == RowsInView(list) - 1 ? "yes" : "no");
    FactSeen("list box, PageDown: notifications");
}

/* The steps run in this order, one per timer tick, and start from what the earlier ones left
   behind, so moving one changes later facts. The final NULL makes ProbeFrameProc stop the timer
   and destroy the window. */
static const ProbeStep kSteps[] = {
    Start, TypeGa, AfterGa, Down, AfterDown, Down, AfterSecondDown, TypeTable3, AfterTable3, Up, AfterUp,
    PageDown, AfterPageDown, PageUp, AfterPageUp, End, AfterEnd, TypeZz, AfterZz, TypeGaAgain, Erase, AfterErase, Wheel, AfterWheel,
    DoubleClickRow, AfterDoubleClick, ListT, AfterListT, ListTAgain, AfterListTAgain, ListG, AfterListG,
    ListSelectString, ListEnd, AfterListEnd, ListHome, AfterListHome, ListPageDown, AfterListPageDown, NULL,
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    return RunProbe(instance, "Lists probe", NULL, kSteps, Create);
}
