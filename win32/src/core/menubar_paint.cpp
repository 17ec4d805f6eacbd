// The menu bar, the window menu and the drop-down window: their layout
// and drawing.  The menu loop that drives them is menubar_loop.cpp.
//
// Index:
//   layout and drawing of the bar
//   the window menu: its items and their states
//   the drop-down window
//   GetMenu / SetMenu / DrawMenuBar / GetSystemMenu
#include <cctype>
#include <algorithm>
#include <string>

#include "core/menubar.h"
#include "core/menubar_internal.h"
#include "core/window.h"
#include "gdi/mnemonic.h"
#include "menu/menu.h"

namespace w32 {
namespace {

const int kBarPadding = 8;
const int kItemHeight = 18;
const int kSeparatorHeight = 8;

// Both the layout and the hit tests measure through here, so the & marks that DrawTextA turns into
// underlines add no width. The size starts at zero, so a failed measurement gives a width of 0,
// not garbage.
int TextWidth(HDC dc, const std::string &text) {
    std::string plain = WithoutPrefixes(text);
    SIZE s{0, 0};
    GetTextExtentPoint32A(dc, plain.c_str(), int(plain.size()), &s);
    return s.cx;
}

// A drop-down item's text before and after its tab: the name, and the
// shortcut drawn against the right edge.
std::string NamePart(const std::string &text) { return text.substr(0, text.find('\t')); }
// Text without a tab has no shortcut and gives an empty string, while NamePart then returns the
// whole text, because substr accepts npos as its length. "&Close\tAlt+F4" splits into "&Close" and
// "Alt+F4".
std::string ShortcutPart(const std::string &text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

}  // namespace

// ---- layout and drawing of the bar ----------------------------------------------

namespace {

// Text is measured on a memory DC of its own: the screen's DC would make
// the pixels of the whole virtual screen for a few widths.
HDC MeasuringDC() { return CreateCompatibleDC(nullptr); }

}  // namespace

// Lays the items side by side from the left edge of the bar, in the coordinates MenuBarRect uses.
// The result runs parallel to menu->items, and callers use one index for both. It is empty when
// the window has no valid menu.
std::vector<RECT> MenuBarItemRects(Window *w, HDC measureDC) {
    std::vector<RECT> rects;
    Menu *menu = MenuFromHandle(w->menu);
    if (menu == nullptr) return rects;
    RECT bar = MenuBarRect(w);
    // A DC passed in stays the caller's; one made here is deleted before returning.
    HDC dc = measureDC ? measureDC : MeasuringDC();
    int x = bar.left;
    for (const MenuItem &item : menu->items) {
        // The padding goes on both sides: a text 30 pixels wide makes an item of 30 + 2 * 8 = 46,
        // and the next item starts exactly there.
        int width = TextWidth(dc, item.text) + 2 * kBarPadding;
        // The item stops one pixel above the bar's bottom edge, so the highlight leaves that last
        // row in the menu colour.
        rects.push_back(RECT{x, bar.top, x + width, bar.bottom - 1});
        x += width;
    }
    if (!measureDC) DeleteDC(dc);
    return rects;
}

void DrawMenuBarInto(Window *w, HDC dc) {
    RECT bar = MenuBarRect(w);
    // The background is filled before the menu is looked up, so a bar whose menu handle has gone
    // stale is still cleared.
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    Menu *menu = MenuFromHandle(w->menu);
    if (menu == nullptr) return;
    // Measuring with the DC that also draws keeps the widths in step with the font the text is
    // drawn in.
    std::vector<RECT> rects = MenuBarItemRects(w, dc);
    // The tracking state is shared by all windows, so its hot index counts here only if the
    // tracked window is this one.
    bool tracking = Tracked().active && Tracked().window == w->handle;
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < rects.size(); ++i) {
        const MenuItem &item = menu->items[i];
        bool hot = tracking && int(i) == Tracked().hot;
        if (hot) FillRect(dc, &rects[i], GetSysColorBrush(COLOR_HIGHLIGHT));
        // Grey wins over hot: a disabled item under the cursor gets the highlight background but
        // keeps its grey text.
        int color = (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(color));
        RECT text = rects[i];
        DrawTextA(dc, item.text.c_str(), int(item.text.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

int MenuBarItemForMnemonic(HWND window, int ch) {
    Window *w = WindowFromHandle(window);
    Menu *menu = w ? MenuFromHandle(w->menu) : nullptr;
    if (menu == nullptr) return -1;
    // Only the typed character is folded to lower case, so the comparison relies on MnemonicOf
    // giving lower case as well. The first item with a matching letter wins.
    ch = std::tolower(ch);
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (MnemonicOf(menu->items[i].text.c_str()) == ch) return int(i);
    }
    return -1;
}

int MenuBarItemAtPoint(HWND window, POINT screen) {
    Window *w = WindowFromHandle(window);
    if (w == nullptr || w->menu == nullptr) return -1;
    POINT o = WindowOriginOnScreen(w);
    // The item rectangles are relative to the window's origin, so the screen point is moved there
    // first. With the origin at (100, 50), the screen point (130, 75) becomes (30, 25).
    POINT p{screen.x - o.x, screen.y - o.y};
    std::vector<RECT> rects = MenuBarItemRects(w, nullptr);
    for (size_t i = 0; i < rects.size(); ++i) {
        // PtInRect leaves out the right and bottom edges, so a point on the border of two
        // neighbours belongs to the right-hand one alone.
        if (PtInRect(&rects[i], p)) return int(i);
    }
    return -1;
}

// ---- the window menu: its items and their states ------------------------------------

HMENU SystemMenuOf(Window *w) {
    // The menu is built on first request and then kept in w->systemMenu, so changes a program
    // makes to it last until GetSystemMenu reverts it. The handle is looked up again each time
    // because the menu may have been destroyed since; in that case a new one is built.
    if (!(w->style & WS_SYSMENU)) return nullptr;
    if (w->systemMenu != nullptr && MenuFromHandle(w->systemMenu) != nullptr) return w->systemMenu;
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
    w->systemMenu = menu;
    return menu;
}

// Each item enabled as the window's state and style allow, as the menu
// is about to open.
void UpdateSystemMenu(Window *w, HMENU menu) {
    // For a maximised window with a sizing frame and both boxes, Restore, Minimize and Close come
    // out enabled, while Move, Size and Maximize are greyed.
    bool minimized = IsMinimized(w), maximized = (w->style & WS_MAXIMIZE) != 0;
    bool sizable = (w->style & WS_THICKFRAME) != 0;
    struct {
        UINT command;
        bool enabled;
    } states[] = {
        {SC_RESTORE, minimized || maximized},
        {SC_MOVE, !maximized},
        {SC_SIZE, sizable && !minimized && !maximized},
        {SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !minimized},
        {SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !maximized},
        {SC_CLOSE, !(w->cls->style & CS_NOCLOSE)},
    };
    // Items are addressed by command, not by position, so the states still reach the right items
    // after a program has inserted or removed some.
    for (const auto &st : states) EnableMenuItem(menu, st.command, MF_BYCOMMAND | (st.enabled ? MF_ENABLED : MF_GRAYED));
}

// ---- the drop-down window ------------------------------------------------------

namespace {

// Stacks the items from the top in client coordinates, all with one shared width. Painting, hit
// testing and sizing all call this, so a change to the layout here reaches the three together.
std::vector<RECT> PopupItemRects(Menu *menu, HDC dc, int *widthOut) {
    int names = 0, shortcuts = 0;
    for (const MenuItem &item : menu->items) {
        if (item.flags & MF_SEPARATOR) continue;
        names = std::max(names, TextWidth(dc, NamePart(item.text)));
        std::string shortcut = ShortcutPart(item.text);
        if (!shortcut.empty()) shortcuts = std::max(shortcuts, TextWidth(dc, shortcut));
    }
    // The 16 is the left gutter that holds the check mark; the 24 covers the right margin and some
    // slack. Shortcuts add their own width and a gap of 16. Names up to 60 wide and shortcuts up
    // to 40 give 60 + 16 + 24 + 56 = 156.
    int width = names + 16 + 24 + (shortcuts > 0 ? shortcuts + 16 : 0);
    std::vector<RECT> rects;
    int y = 0;
    for (const MenuItem &item : menu->items) {
        int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        rects.push_back(RECT{0, y, width, y + h});
        y += h;
    }
    if (widthOut) *widthOut = width;
    return rects;
}

void PaintPopup(HWND popup) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is no menu to draw: until the update region is
    // validated, WM_PAINT would keep coming back.
    HDC dc = BeginPaint(popup, &ps);
    RECT client;
    GetClientRect(popup, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    Menu *menu = MenuFromHandle(Tracked().popupMenu);
    if (menu != nullptr && popup == Tracked().popup) {
        std::vector<RECT> rects = PopupItemRects(menu, dc, nullptr);
        SetBkMode(dc, TRANSPARENT);
        for (size_t i = 0; i < rects.size(); ++i) {
            const MenuItem &item = menu->items[i];
            RECT r = rects[i];
            // The row is stretched to the real client edge, so the highlight and the right-aligned
            // shortcut reach it whatever width was measured.
            r.right = client.right;
            if (item.flags & MF_SEPARATOR) {
                // A dark row with a light one below it makes an etched line. In a separator from y
                // = 0 to 8 the dark row is y = 3 and the light one y = 4.
                RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2};
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
                OffsetRect(&line, 0, 1);
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
                continue;
            }
            bool selected = int(i) == Tracked().selected;
            if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            int color = (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
            SetTextColor(dc, GetSysColor(color));
            RECT text{r.left + 16, r.top, r.right - 8, r.bottom};
            std::string name = NamePart(item.text), shortcut = ShortcutPart(item.text);
            DrawTextA(dc, name.c_str(), int(name.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (!shortcut.empty())
                DrawTextA(dc, shortcut.c_str(), int(shortcut.size()), &text,
                          DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (item.flags & MF_CHECKED) {
                // A 6 by 6 square in the left gutter, with 6 pixels above and below it in an
                // 18-pixel row. It takes the text's colour, so it stays visible on the highlight.
                RECT mark{r.left + 4, r.top + 6, r.left + 10, r.top + 12};
                FillRect(dc, &mark, GetSysColorBrush(color));
            }
        }
    }
    EndPaint(popup, &ps);
}

LRESULT CALLBACK PopupMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // A click on the drop-down must not activate it, or the window that owns the menu would lose
    // its active caption.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: PaintPopup(hwnd); return 0;
    // Claims the background is erased, since PaintPopup fills the whole client area itself;
    // erasing here too would only flicker.
    case WM_ERASEBKGND: return 1;
    case MN_GETHMENU: return hwnd == Tracked().popup ? reinterpret_cast<LRESULT>(Tracked().popupMenu) : 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// Gives the index of the item under a client point, or -1. Separators and greyed items are
// returned like the others, so the caller has to check the flags before acting on one.
int PopupItemAt(HWND popup, POINT client) {
    Menu *menu = MenuFromHandle(Tracked().popupMenu);
    if (menu == nullptr || popup != Tracked().popup) return -1;
    HDC dc = GetDC(popup);
    std::vector<RECT> rects = PopupItemRects(menu, dc, nullptr);
    ReleaseDC(popup, dc);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], client)) return int(i);
    }
    return -1;
}

void RegisterPopupClass() {
    // The flag makes repeated calls harmless; the class is registered once per process.
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupMenuProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    // The class name Windows itself uses for menu windows, so programs that look for a menu by
    // class find this one.
    wc.lpszClassName = "#32768";
    RegisterClassInternal(&wc, true);
}

// The drop-down's outer size for `menu`: its items in a one-pixel border.
SIZE DropDownSize(Menu *menu) {
    HDC dc = MeasuringDC();
    int width = 0;
    std::vector<RECT> items = PopupItemRects(menu, dc, &width);
    DeleteDC(dc);
    // An empty menu counts as 4 pixels high, which gives an outer size of 42 by 6: 0 + 16 + 24
    // wide plus the border, and 4 + 2 high.
    return SIZE{width + 2, (items.empty() ? 4 : int(items.back().bottom)) + 2};
}

// Finds an item by its text and gives its rectangle in the popup's client coordinates; `rect` is
// left untouched when nothing matches.
bool PopupItemRect(HWND popup, const char *text, RECT *rect) {
    Menu *menu = MenuFromHandle(Tracked().popupMenu);
    if (menu == nullptr || popup != Tracked().popup) return false;
    HDC dc = GetDC(popup);
    std::vector<RECT> rects = PopupItemRects(menu, dc, nullptr);
    ReleaseDC(popup, dc);
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const std::string &t = menu->items[i].text;
        // Three spellings match: the raw text, the text without & marks, and the bare name without
        // its shortcut. "&Close\tAlt+F4" is therefore also found as "Close". The first item that
        // matches wins.
        if (t == text || WithoutPrefixes(t) == text || WithoutPrefixes(NamePart(t)) == text) {
            *rect = rects[i];
            return true;
        }
    }
    return false;
}

}  // namespace w32

using namespace w32;

extern "C" {

HMENU WINAPI GetMenu(HWND window) {
    Window *w = ValidWindow(window);
    return w && IsTopLevel(w) ? w->menu : nullptr;
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
    Window *w = ValidWindow(window);
    if (w == nullptr || !IsTopLevel(w)) return FALSE;
    if (menu != nullptr && MenuFromHandle(menu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The client area has to be measured before the menu changes, because adding or removing the
    // bar changes its size. The previous menu is not destroyed; it still belongs to the program.
    RECT oldClient = ClientRect(w);
    w->menu = menu;
    RECT newClient = ClientRect(w);
    // The bar is redrawn even when the client area keeps its size, as when one menu replaces
    // another of the same height. Only a changed size causes a client repaint and WM_SIZE.
    MarkNonClientDirty(w);
    if (!EqualRect(&oldClient, &newClient)) {
        InvalidateClient(w, nullptr, true, true);
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(newClient.right, newClient.bottom));
    }
    return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    // Nothing is drawn at once; the mark is picked up by EnsureNonClientPainted.
    MarkNonClientDirty(w);
    return TRUE;
}

// With `revert`, the window menu goes back to its standard items, made
// again when next asked for.
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
    Window *w = ValidWindow(window);
    if (w == nullptr || !IsTopLevel(w)) return nullptr;
    if (revert) {
        // Handles the program still holds to the old menu become invalid here. The call returns
        // null on a revert, and SystemMenuOf builds the fresh menu later.
        if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    return SystemMenuOf(w);
}

}
