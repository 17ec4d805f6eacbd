/* The shortcut menu from the keyboard and the mouse: Shift+F10, the menu
 * key (VK_APPS) and the right button in an edit field, WM_CONTEXTMENU as
 * the system sends it (-1, -1 from the keyboard) and as a program posts
 * it, a child that shows no menu passing the request to its parent, an
 * item chosen by its mnemonic, and the items' states after a copy and a
 * change.  Prints its facts on stdout (see
 * probe.h). */
#include "probe.h"

#define ID_FIELD 100
#define ID_BUTTON 101

static HWND field, button;
/* The edit field's own procedure, saved in Create; FieldProc hands every message on to it. */
static WNDPROC fieldProc;
static POINT rightClick;

static const char *Name(HWND window)
{
    if (window == field) return "field";
    if (window == button) return "button";
    if (window == probeWindow) return "frame";
    return window ? "other" : "none";
}

/* Returns NULL for other keys, which SawMessage takes as not to be logged, so Shift, Escape and
   letters leave no trace. */
static const char *KeyName(WPARAM vk)
{
    switch (vk) {
    case VK_F10: return "F10";
    case VK_APPS: return "APPS";
    default: return NULL;
    }
}

/* The request's point: from the keyboard, at the right click, or else. */
static void SawContextMenu(HWND window, WPARAM wParam, LPARAM lParam)
{
    /* The casts keep the sign: 0xFFFF becomes -1. Without them it would be 65535, and the
       keyboard's -1,-1 would never match. */
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    if (x == -1 && y == -1)
        Saw("CONTEXTMENU(%s: %s,-1,-1)", Name(window), Name((HWND)wParam));
    else if (x == rightClick.x && y == rightClick.y)
        Saw("CONTEXTMENU(%s: %s,at the click)", Name(window), Name((HWND)wParam));
    else
        Saw("CONTEXTMENU(%s: %s,elsewhere)", Name(window), Name((HWND)wParam));
}

/* The keys and requests a window gets, in the order it gets them. */
static void SawMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char *key = KeyName(wParam);
    switch (message) {
    case WM_KEYDOWN: if (key) Saw("KEYDOWN(%s: %s)", Name(window), key); break;
    case WM_KEYUP: if (key) Saw("KEYUP(%s: %s)", Name(window), key); break;
    case WM_SYSKEYDOWN: if (key) Saw("SYSKEYDOWN(%s: %s)", Name(window), key); break;
    case WM_SYSKEYUP: if (key) Saw("SYSKEYUP(%s: %s)", Name(window), key); break;
    case WM_CONTEXTMENU: SawContextMenu(window, wParam, lParam); break;
    case WM_ENTERMENULOOP: Saw("ENTERMENULOOP(%s)", Name(window)); break;
    case WM_SYSCOMMAND: Saw("SYSCOMMAND(%s: %#x)", Name(window), (unsigned)(wParam & 0xFFF0)); break;
    default: break;
    }
}

/* Logs before it calls on, as the edit field's procedure may stay in the menu's loop until the
   menu closes. */
static LRESULT CALLBACK FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SawMessage(window, message, wParam, lParam);
    return CallWindowProcA(fieldProc, window, message, wParam, lParam);
}

static LRESULT CALLBACK ProbeOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SawMessage(window, message, wParam, lParam);
    /* The request stops here, without a menu. The button is not subclassed, so its request is
       logged only when passed up to the frame, as CONTEXTMENU(frame: button,-1,-1). */
    if (message == WM_CONTEXTMENU) return 0;
    /* Of the system commands, just SC_KEYMENU goes on to DefWindowProcA; close, move and the like
       are only logged. */
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_KEYMENU) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

static void Create(HWND window)
{
    field = CreateWindowExA(0, "EDIT", "one two", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                            10, 10, 300, 24, window, (HMENU)(INT_PTR)ID_FIELD, GetModuleHandleA(NULL), NULL);
    SendMessageA(field, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
    fieldProc = (WNDPROC)SetWindowLongPtrA(field, GWLP_WNDPROC, (LONG_PTR)FieldProc);
    button = CreateWindowExA(0, "BUTTON", "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 50, 100,
                             24, window, (HMENU)(INT_PTR)ID_BUTTON, GetModuleHandleA(NULL), NULL);
}

/* The open shortcut menu's items, a grayed one in brackets, or "none". */
static void MenuFact(const char *name)
{
    char items[512] = "";
    /* "#32768" is the system's window class for menus. The timer step runs from inside the menu's
       loop, so the menu is still open and its window can be asked for the handle. */
    HWND popup = FindWindowA("#32768", NULL);
    HMENU menu;
    int i;
    if (popup == NULL || !IsWindowVisible(popup)) {
        Fact(name, "none");
        return;
    }
    menu = (HMENU)SendMessageA(popup, MN_GETHMENU, 0, 0);
    /* Builds one line: a grayed Cut, a separator and a live Paste give "[Cut] - Paste", with any &
       in the text left in. */
    for (i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        if (i > 0) strcat(items, " ");
        if (state & MF_SEPARATOR) {
            strcat(items, "-");
            continue;
        }
        GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (state & MF_GRAYED) strcat(items, "[");
        strcat(items, text);
        if (state & MF_GRAYED) strcat(items, "]");
    }
    Fact(name, "%s", items);
}

static void Selection(const char *name)
{
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    Fact(name, "%d %d", (int)start, (int)end);
}

static void Start(void)
{
    SetFocus(field);
    /* Selects "two" in "one two", so "4 7" after Escape means that the menu left the selection
       alone. */
    SendMessageA(field, EM_SETSEL, 4, 7);
    probeSeen[0] = '\0';
}
static void ShiftF10(void) { PressWith(VK_SHIFT, VK_F10); }
static void AfterShiftF10(void)
{
    FactSeen("Shift+F10 in the field: messages");
    MenuFact("Shift+F10 in the field: menu");
    /* Pressed after the menu has been read, because it closes it; AfterEscape looks at the result
       on a later tick. */
    Press(VK_ESCAPE);
}
static void AfterEscape(void)
{
    MenuFact("then Escape: menu");
    Fact("then Escape: focus", "%s", Name(GetFocus()));
    Selection("then Escape: selection");
    probeSeen[0] = '\0';
}
static void Apps(void) { Press(VK_APPS); }
static void AfterApps(void)
{
    FactSeen("the menu key in the field: messages");
    MenuFact("the menu key in the field: menu");
    /* Chooses an item by its mnemonic. The field's text has 7 characters, so the next step prints
       "0 7" if all of it is selected. */
    Press('A');
}
static void AfterSelectAll(void)
{
    MenuFact("then A: menu");
    Selection("then A: selection");
    probeSeen[0] = '\0';
    /* Posted, not sent, so that this step returns before the menu opens; a sent message would hold
       it until the menu closed. */
    PostMessageA(field, WM_CONTEXTMENU, (WPARAM)field, MAKELPARAM(-1, -1));
}
static void AfterPosted(void)
{
    FactSeen("WM_CONTEXTMENU -1,-1 posted to the field: messages");
    MenuFact("WM_CONTEXTMENU -1,-1 posted to the field: menu");
    Press(VK_ESCAPE);
}
/* Stores the screen point before the button goes down, since SawContextMenu compares the request
   with it. RightClickAfterTyping calls this directly as well. */
static void RightClick(void)
{
    probeSeen[0] = '\0';
    rightClick.x = 40;
    rightClick.y = 12;
    ClientToScreen(field, &rightClick);
    SetCursorPos(rightClick.x, rightClick.y);
    mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
}
static void AfterRightClick(void)
{
    FactSeen("a right click in the field: messages");
    MenuFact("a right click in the field: menu");
    Press(VK_ESCAPE);
}
static void FocusButton(void)
{
    SetFocus(button);
    probeSeen[0] = '\0';
    PressWith(VK_SHIFT, VK_F10);
}
/* No Escape is pressed here or in AfterFrame, since the frame answers the request without opening
   a menu. */
static void AfterButton(void)
{
    FactSeen("Shift+F10 on the button: messages");
    MenuFact("Shift+F10 on the button: menu");
}
static void FocusFrame(void)
{
    SetFocus(probeWindow);
    probeSeen[0] = '\0';
    Press(VK_APPS);
}
static void AfterFrame(void)
{
    FactSeen("the menu key on the frame: messages");
    MenuFact("the menu key on the frame: menu");
}

/* Puts "one" on the clipboard, then types x with the caret at 7, the end, so the next menu is read
   with text to paste and a change to undo. The x is only queued, so the text, "one twox", is read
   in the next step. */
static void CopyAndType(void)
{
    SetFocus(field);
    SetWindowTextA(field, "one two");
    SendMessageA(field, EM_SETSEL, 0, 3);
    SendMessageA(field, WM_COPY, 0, 0);
    SendMessageA(field, EM_SETSEL, 7, 7);
    TypeKeys("x");
}
static void RightClickAfterTyping(void)
{
    char text[32];
    WindowText(field, text, sizeof text);
    Fact("one copied, x typed at the end", "%s", text);
    RightClick();
}
static void AfterRightClickAfterTyping(void)
{
    FactSeen("then a right click: messages");
    MenuFact("then a right click: menu");
    Press(VK_ESCAPE);
}
static void AfterLastEscape(void) { MenuFact("then Escape: menu"); }

/* Many steps both report and send the next input, so their order is fixed: AfterSelectAll, for
   one, posts the request that AfterPosted reports. NULL ends the run. */
static const ProbeStep kSteps[] = {
    Start, ShiftF10, AfterShiftF10, AfterEscape, Apps, AfterApps, AfterSelectAll, AfterPosted, RightClick,
    AfterRightClick, FocusButton, AfterButton, FocusFrame, AfterFrame, CopyAndType, RightClickAfterTyping,
    AfterRightClickAfterTyping, AfterLastEscape, NULL,
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    return RunProbe(instance, "Shortcut probe", NULL, kSteps, Create);
}
