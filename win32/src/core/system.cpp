// System-wide pieces: standard icons and cursors, system metrics, the
// beep, the layer's own window classes, and the reset used by tests.
#include <w32_layer.h>

#include "core/input.h"
#include "core/menubar.h"
#include "core/message.h"
#include "core/window.h"
#include "display/backend.h"
#include "menu/menu.h"

namespace w32 {

void RegisterDialogClass();     // dialog
void RegisterControlClasses();  // controls
void ResetGdiObjects();         // gdi

// The flag outlives ResetLayer, so a second run does not register the classes again. It is set
// before the calls, so a nested call returns at once.
void RegisterSystemClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterDialogClass();
    RegisterControlClasses();
}

// Windows go first, while their classes, menus and GDI objects still exist, because destroying
// them sends messages to their procedures and destroys their menus. The last error is cleared at
// the end, since the earlier steps may set it.
void ResetLayer() {
    ClearIdleFeeder();
    DestroyAllWindows();
    ResetMenuBar();
    ResetMessages();
    ResetInput();
    ResetClasses();
    ResetMenus();
    ResetGdiObjects();
    SetLastError(0);
}

}  // namespace w32

using namespace w32;

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    // Only the system's standard icons exist; they are never freed.
    if (instance == nullptr && IS_INTRESOURCE(name)) {
        WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
        // The handle is only a number made from the identifier, with no object behind it: 32512
        // gives 0x17F00. Cursors start from 0x20000 instead, so the same identifier gives 0x27F00
        // and the two kinds never coincide.
        if (id >= 32512 && id <= 32518) return reinterpret_cast<HICON>(ULONG_PTR(0x10000 + id));
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr && IS_INTRESOURCE(name)) {
        WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
        if (id >= 32512 && id <= 32650) return reinterpret_cast<HCURSOR>(ULONG_PTR(0x20000 + id));
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// Only remembers the handle, so that the caller can put the previous one back; the first call
// returns null.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    return old;
}

// There is nothing to free, so any handle but null succeeds.
BOOL WINAPI DestroyIcon(HICON icon) { return icon != nullptr; }

int WINAPI GetSystemMetrics(int index) {
    SIZE screen = ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED: return screen.cy;
    // On a screen 768 high this gives 750, while SM_CXFULLSCREEN keeps the full width.
    case SM_CYFULLSCREEN: return screen.cy - 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    // The largest window a user can size: the screen and 12 pixels, as
    // Windows gives (1036x780 on a 1024x768 screen).
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    // An unknown index gives 0 and leaves the last error alone.
    default: return 0;
    }
}

BOOL WINAPI MessageBeep(UINT type) {
    (void)type;
    // Every type makes the same sound, the one the display back-end provides.
    Display().beep(Display().data);
    return TRUE;
}

}
