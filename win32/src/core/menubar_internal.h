// What the menu bar's drawing (menubar_paint.cpp) and its menu loop
// (menubar_loop.cpp) share: the state of menu mode, the window menu and
// the drop-down window's layout.
#pragma once

#include <windows.h>

namespace w32 {

struct Menu;
struct Window;

// The place of the window menu among the bar's items in menu mode: before
// the first, reached with Left and Right as the items are.
const int kSystemSlot = -1;
// The slot of a shortcut menu's drop-down, which belongs to no bar.
const int kShortcutSlot = -2;

struct Tracking {
    bool active = false;
    HWND window = nullptr;
    HMENU bar = nullptr;
    int hot = -1;
    HWND popup = nullptr;
    HMENU popupMenu = nullptr;
    int selected = -1;
    int pressedItem = -1;  // drop-down item under a pressed button
    bool hotAnnounced = false;  // WM_MENUSELECT was sent for the bar's hot item
    bool done = false;
    UINT_PTR chosen = 0;
    bool haveChoice = false;
    bool chosenFromSystem = false;
    // A shortcut menu (TrackPopupMenu): one drop-down, no bar; it ends
    // when the drop-down closes.
    bool shortcut = false;
    bool rightButton = false;  // TPM_RIGHTBUTTON: the right button chooses too
    bool notify = true;        // without TPM_NONOTIFY
    // A double-click on the icon ends menu mode and is then handled as
    // outside it: it closes the window.
    MSG replay{};
    bool haveReplay = false;
};

// The one menu mode of the process, or its idle state.
Tracking &Tracked();

// The window menu of `w`, made with its standard items when first asked
// for; null without WS_SYSMENU.
HMENU SystemMenuOf(Window *w);
void UpdateSystemMenu(Window *w, HMENU menu);

// The drop-down item under a point of the open drop-down, or -1.
int PopupItemAt(HWND popup, POINT client);
// Registers the drop-down window's class "#32768" once.
void RegisterPopupClass();
SIZE DropDownSize(Menu *menu);

}  // namespace w32
