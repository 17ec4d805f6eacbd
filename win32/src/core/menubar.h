// The menu bar of top-level windows: layout, drawing and the modal menu
// loop that mouse and keyboard drive.
#pragma once

#include <windows.h>

#include <vector>

namespace w32 {

struct Window;

// Item rectangles of the window's menu bar, in window coordinates.
std::vector<RECT> MenuBarItemRects(Window *w, HDC measureDC);
void DrawMenuBarInto(Window *w, HDC windowDC);

// Runs the menu loop on the window's menu bar.  `item` is the bar item to
// start on; `open` drops its menu down at once (a click, or Alt+letter).
void TrackMenuBar(HWND window, int item, bool open, bool byMouse);

// Runs the menu loop on the window menu, open from the start.
void TrackSystemMenu(HWND window, bool byMouse);

// The bar item whose mnemonic is `ch`, or -1.
int MenuBarItemForMnemonic(HWND window, int ch);
// The bar item under a screen point, or -1.
int MenuBarItemAtPoint(HWND window, POINT screen);

// While the menu loop runs: the open drop-down window, or null.
HWND OpenPopupMenuWindow();
// The rectangle, in the drop-down's client coordinates, of the item whose
// text matches `text` with or without its "&"; false when none matches.
bool PopupItemRect(HWND popup, const char *text, RECT *rect);

void ResetMenuBar();

}  // namespace w32
