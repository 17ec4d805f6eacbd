/* The menu loop by keyboard and mouse: Alt, Alt+letter, F10, Left and
 * Right round the bar and the window menu, Escape at each level, clicks,
 * mnemonics and a grayed item, and the messages the window gets on the
 * way.  Prints its facts on stdout (see probe.h). */
#include "probe.h"

#define ID_CONNECT 11
#define ID_TABLE 12
#define ID_EXIT 13
#define ID_ABOUT 21

static HMENU bar, database, help;

/* Runs before the window exists, because CreateWindowExA takes the finished bar, which the window
   then owns and destroys. The log gives a drop-down by its position, Database 0 and Help 1, and a
   plain item by its id. */
static HMENU MakeMenu(void)
{
    bar = CreateMenu();
    database = CreatePopupMenu();
    help = CreatePopupMenu();
    AppendMenuA(database, MF_STRING, ID_CONNECT, "&Connect...");
    AppendMenuA(database, MF_STRING | MF_GRAYED, ID_TABLE, "&Table...");
    AppendMenuA(database, MF_SEPARATOR, 0, NULL);
    AppendMenuA(database, MF_STRING, ID_EXIT, "E&xit");
    AppendMenuA(help, MF_STRING, ID_ABOUT, "&About...");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)database, "&Database");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "&Help");
    return bar;
}

static const char *MenuName(HMENU menu)
{
    if (menu == bar) return "bar";
    if (menu == database) return "Database";
    if (menu == help) return "Help";
    /* With FALSE, GetSystemMenu gives the handle of this window's own copy of the window menu, so
       it can be compared. */
    if (menu == GetSystemMenu(probeWindow, FALSE)) return "window menu";
    return menu ? "other" : "none";
}

/* Records a message before passing it on, since DefWindowProcA runs the whole menu loop inside the
   WM_SYSCOMMAND call, and the loop's own messages come through here meanwhile. */
static LRESULT CALLBACK ProbeOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ENTERMENULOOP: Saw("ENTERMENULOOP"); break;
    case WM_EXITMENULOOP: Saw("EXITMENULOOP"); break;
    case WM_INITMENU: Saw("INITMENU(%s)", MenuName((HMENU)wParam)); break;
    case WM_INITMENUPOPUP: Saw("INITMENUPOPUP(%s,%d,%s)", MenuName((HMENU)wParam), (int)LOWORD(lParam), HIWORD(lParam) ? "window menu" : "bar"); break;
    case WM_MENUSELECT:
        /* Tested first: 0xFFFF has the MF_POPUP bit set too, so a closing menu would otherwise be
           logged as a drop-down. */
        if (HIWORD(wParam) == 0xFFFF && lParam == 0)
            Saw("MENUSELECT(closed)");
        else if (HIWORD(wParam) & MF_POPUP)
            Saw("MENUSELECT(%s item %d%s)", MenuName((HMENU)lParam), (int)LOWORD(wParam),
                (HIWORD(wParam) & MF_GRAYED) ? " grayed" : "");
        else
            Saw("MENUSELECT(%s id %d%s)", MenuName((HMENU)lParam), (int)LOWORD(wParam),
                (HIWORD(wParam) & MF_GRAYED) ? " grayed" : "");
        break;
    /* Returning 0 here means that choosing Exit is logged as COMMAND(13) and closes nothing. */
    case WM_COMMAND: Saw("COMMAND(%d)", (int)LOWORD(wParam)); return 0;
    case WM_SYSCOMMAND:
        /* The low four bits of wParam are for the system's own use and are masked off. For
           SC_KEYMENU, lParam is the character typed with Alt, 100 for d. Both menu commands go on
           to DefWindowProcA, which opens the menu. */
        if ((wParam & 0xFFF0) == SC_KEYMENU) Saw("SYSCOMMAND(KEYMENU,%d)", (int)lParam);
        else if ((wParam & 0xFFF0) == SC_MOUSEMENU) Saw("SYSCOMMAND(MOUSEMENU)");
        else {
            Saw("SYSCOMMAND(%#x)", (unsigned)(wParam & 0xFFF0));
            return 0;  /* nothing closes or moves the probe */
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

/* A point on the bar item, `x` pixels from the client area's left edge. */
static void ClickBar(int x)
{
    POINT p;
    p.x = x;
    /* The bar lies just above the client area, so its middle has a negative y: a bar 20 pixels
       high gives -10. */
    p.y = -GetSystemMetrics(SM_CYMENU) / 2;
    ClientToScreen(probeWindow, &p);
    ClickScreen(p.x, p.y, 1);
}

static void AltDown(void) { keybd_event(VK_MENU, 0, 0, 0); }
static void AltUp(void) { keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0); }
/* No other key comes between press and release, which is what makes Alt go to the bar. */
static void AltAlone(void) { Press(VK_MENU); }
static void EscapeKey(void) { Press(VK_ESCAPE); }
static void Down(void) { Press(VK_DOWN); }
static void Right(void) { Press(VK_RIGHT); }
static void Left(void) { Press(VK_LEFT); }
static void Return(void) { Press(VK_RETURN); }
static void F10(void) { Press(VK_F10); }
static void AltD(void) { PressWith(VK_MENU, 'D'); }
static void AltSpace(void) { PressWith(VK_MENU, VK_SPACE); }
static void KeyT(void) { Press('T'); }
static void KeyX(void) { Press('X'); }
static void KeyQ(void) { Press('Q'); }
/* 15 pixels in falls on Database, the first item of the bar. */
static void ClickDatabase(void) { ClickBar(15); }
static void ClickClientArea(void) { ClickClient(probeWindow, 200, 200, 1); }


/* Empties the log without printing, after steps that only bring the menu to a starting state. */
static void Forget(void) { probeSeen[0] = '\0'; }
/* Each of these prints and empties the log under the name of the input just sent. Several share a
   name, such as "then Escape", so those facts can be told apart only by their place in the output. */
static void AltAloneSeen(void) { FactSeen("Alt pressed and released alone"); }
static void EscapeFromBarSeen(void) { FactSeen("then Escape"); }
static void AltDSeen(void) { FactSeen("Alt+D"); }
static void AltDDownSeen(void) { FactSeen("then Down"); }
static void AltDReturnSeen(void) { FactSeen("then Return"); }
static void F10Seen(void) { FactSeen("F10"); }
static void F10RightSeen(void) { FactSeen("then Right"); }
static void F10RightRightSeen(void) { FactSeen("then Right again"); }
static void F10RightRightRightSeen(void) { FactSeen("then Right a third time"); }
static void F10DownSeen(void) { FactSeen("then Down"); }
static void OpenRightSeen(void) { FactSeen("with a drop-down open, Right"); }
static void OpenLeftSeen(void) { FactSeen("then Left"); }
static void OpenLeftLeftSeen(void) { FactSeen("then Left again"); }
static void Escape1Seen(void) { FactSeen("then Escape"); }
static void Escape2Seen(void) { FactSeen("then Escape again"); }
static void Escape3Seen(void) { FactSeen("then Escape a third time"); }
static void GrayedSeen(void) { FactSeen("Alt+D, then t, the mnemonic of a grayed item"); }
static void NoMnemonicSeen(void) { FactSeen("Alt+D, then q, no item's mnemonic"); }
static void MnemonicSeen(void) { FactSeen("then x, the mnemonic of Exit"); }
static void ClickSeen(void) { FactSeen("a click on Database"); }
static void ClickAgainSeen(void) { FactSeen("a click on Database while its menu is open"); }
static void ClickOpenSeen(void) { FactSeen("a click on Database again"); }
static void ClickOutsideSeen(void) { FactSeen("a click in the client area while the menu is open"); }
static void AltSpaceSeen(void) { FactSeen("Alt+Space"); }
static void EscapeAfterAltSpaceSeen(void) { FactSeen("then Escape"); }
static void ClickAfterEscapesSeen(void) { FactSeen("a click on Database, Escape twice, then a click on Database"); }

/* The menu's own loop dispatches timer messages too, so steps go on while a menu is open. Later
   sequences rely on the Escapes or choices before them having closed the menu, while KeyX after
   KeyQ needs it to be still open. NULL ends the run. */
static const ProbeStep kSteps[] = {
    Forget,
    AltAlone, AltAloneSeen, EscapeKey, EscapeFromBarSeen,
    AltD, AltDSeen, Down, AltDDownSeen, Return, AltDReturnSeen,
    F10, F10Seen, Right, F10RightSeen, Right, F10RightRightSeen, Right, F10RightRightRightSeen, Down, F10DownSeen,
    Right, OpenRightSeen, Left, OpenLeftSeen, Left, OpenLeftLeftSeen,
    EscapeKey, Escape1Seen, EscapeKey, Escape2Seen, EscapeKey, Escape3Seen,
    AltD, Forget, KeyQ, NoMnemonicSeen, KeyX, MnemonicSeen, AltD, Forget, KeyT, GrayedSeen,
    ClickDatabase, ClickSeen, ClickDatabase, ClickAgainSeen, ClickDatabase, ClickOpenSeen, ClickClientArea,
    ClickOutsideSeen,
    AltSpace, AltSpaceSeen, EscapeKey, EscapeAfterAltSpaceSeen, EscapeKey, Forget,
    ClickDatabase, EscapeKey, EscapeKey, ClickDatabase, ClickAfterEscapesSeen, EscapeKey, EscapeKey, Forget,
    NULL,
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)previous;
    (void)commandLine;
    (void)showCommand;
    (void)AltDown;
    (void)AltUp;
    (void)TypeKeys;
    (void)WindowText;
    /* No create function is passed: the window has no child controls, just the menu bar. */
    return RunProbe(instance, "Menus probe", MakeMenu(), kSteps, NULL);
}
