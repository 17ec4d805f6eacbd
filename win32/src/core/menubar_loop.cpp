// The modal loop of menu mode: WM_ENTERMENULOOP to WM_EXITMENULOOP on the
// menu bar, the window menu and the shortcut menu, driven by the keyboard
// and the mouse.  Their layout and drawing are menubar_paint.cpp.
//
// Index:
//   the drop-downs in menu mode: opening, selecting, choosing
//   keys and the mouse
//   the menu loop
//   the shortcut menu: TrackPopupMenu
#include <cctype>
#include <algorithm>

#include "core/menubar.h"
#include "core/menubar_internal.h"
#include "core/message.h"
#include "core/window.h"
#include "gdi/mnemonic.h"
#include "menu/menu.h"

namespace w32 {

Tracking &Tracked() {
    static Tracking t;
    return t;
}

// ---- the drop-downs in menu mode: opening, selecting, choosing ---------------------

namespace {

bool Selectable(const MenuItem &item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

void RedrawBar() {
    if (Tracked().shortcut) return;
    if (Window *w = WindowFromHandle(Tracked().window)) MarkNonClientDirty(w);
}

void ClosePopup() {
    if (Tracked().popup != nullptr) {
        HWND p = Tracked().popup;
        Tracked().popup = nullptr;
        Tracked().popupMenu = nullptr;
        Tracked().selected = -1;
        DestroyWindow(p);
    }
}

int FirstSelectable(Menu *menu) {
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (Selectable(menu->items[i])) return int(i);
    }
    return -1;
}

// WM_MENUSELECT for what is highlighted now: the drop-down's selected
// item when there is one, else the bar's item or the window menu's slot.
void SendMenuSelect() {
    if (!Tracked().notify) return;
    HWND window = Tracked().window;
    Window *w = WindowFromHandle(window);
    if (w == nullptr) return;
    bool system = Tracked().hot == kSystemSlot;
    UINT systemFlag = system ? MF_SYSMENU : 0;
    Menu *popup = MenuFromHandle(Tracked().popupMenu);
    if (popup != nullptr && Tracked().selected >= 0 && Tracked().selected < int(popup->items.size())) {
        const MenuItem &item = popup->items[size_t(Tracked().selected)];
        UINT flags = MF_HILITE | systemFlag | (item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_CHECKED));
        UINT id = (item.flags & MF_POPUP) ? UINT(Tracked().selected) : UINT(item.id);
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(Tracked().popupMenu));
        return;
    }
    if (system) {
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_SYSMENU),
                     reinterpret_cast<LPARAM>(SystemMenuOf(w)));
        return;
    }
    Menu *bar = MenuFromHandle(Tracked().bar);
    if (bar == nullptr || Tracked().hot < 0 || Tracked().hot >= int(bar->items.size())) return;
    UINT flags = MF_HILITE | (bar->items[size_t(Tracked().hot)].flags & (MF_GRAYED | MF_DISABLED | MF_POPUP));
    SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(Tracked().hot, flags), reinterpret_cast<LPARAM>(Tracked().bar));
}

// The slot `slot` becomes the hot one, announced when it moved there.
void MakeHot(int slot) {
    bool moved = Tracked().hot != slot || !Tracked().hotAnnounced;
    Tracked().hot = slot;
    RedrawBar();
    if (moved) SendMenuSelect();
    Tracked().hotAnnounced = true;
}

// Drops down the bar's or the window menu's `sub` at `at` (the screen),
// with item `selected` selected (-1: none), and announces the selection.
void DropDown(HMENU sub, POINT at, SIZE size, int selected) {
    RegisterPopupClass();
    Tracked().popupMenu = sub;
    Tracked().selected = selected;
    Tracked().popup = CreateWindowExA(WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP | WS_BORDER, at.x, at.y, size.cx,
                                      size.cy, Tracked().window, nullptr, nullptr, nullptr);
    if (Tracked().popup != nullptr) ShowWindow(Tracked().popup, SW_SHOWNA);
    if (Tracked().selected >= 0) SendMenuSelect();
}

void OpenPopup(int item, bool selectFirst) {
    ClosePopup();
    Menu *bar = MenuFromHandle(Tracked().bar);
    if (bar == nullptr || item < 0 || item >= int(bar->items.size())) return;
    MakeHot(item);
    if ((bar = MenuFromHandle(Tracked().bar)) == nullptr) return;
    const MenuItem &barItem = bar->items[size_t(item)];
    if (!(barItem.flags & MF_POPUP) || MenuFromHandle(barItem.popup) == nullptr) return;
    HMENU sub = barItem.popup;
    SendMessageA(Tracked().window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(item, FALSE));
    Menu *menu = MenuFromHandle(sub);
    if (menu == nullptr || !IsWindow(Tracked().window)) return;
    Window *w = WindowFromHandle(Tracked().window);
    RECT r = MenuBarItemRects(w, nullptr)[size_t(item)];
    POINT o = WindowOriginOnScreen(w);
    DropDown(sub, POINT{o.x + r.left, o.y + r.bottom + 1}, DropDownSize(menu), selectFirst ? FirstSelectable(menu) : -1);
}

// The window menu drops down from the caption's left end, or rises above
// the window where there is no room below (a minimised window).
void OpenSystemPopup(bool selectFirst) {
    ClosePopup();
    Window *w = WindowFromHandle(Tracked().window);
    HMENU sub = w ? SystemMenuOf(w) : nullptr;
    if (sub == nullptr) return;
    MakeHot(kSystemSlot);
    UpdateSystemMenu(w, sub);
    SendMessageA(Tracked().window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(0, TRUE));
    Menu *menu = MenuFromHandle(sub);
    if (menu == nullptr || (w = WindowFromHandle(Tracked().window)) == nullptr) return;
    SIZE size = DropDownSize(menu);
    POINT o = WindowOriginOnScreen(w);
    RECT caption = CaptionRect(w);
    POINT at{o.x + caption.left, o.y + caption.bottom + 1};
    if (at.y + size.cy > ScreenSize().cy) at.y = std::max(0, int(o.y) - int(size.cy));
    // From the keyboard the first item is selected, even when grayed, so
    // that Up reaches Close at once.
    DropDown(sub, at, size, selectFirst ? 0 : -1);
}

bool SystemPopupOpen() {
    Window *w = WindowFromHandle(Tracked().window);
    return Tracked().popup != nullptr && w != nullptr && Tracked().popupMenu == w->systemMenu;
}

// Opens the drop-down of a slot: a bar item or the window menu.
void OpenSlot(int slot, bool selectFirst) {
    if (slot == kSystemSlot)
        OpenSystemPopup(selectFirst);
    else
        OpenPopup(slot, selectFirst);
}

// From the keyboard, a grayed item ends menu mode without a command.
void ChooseByKey(const MenuItem &item) {
    if ((item.flags & (MF_GRAYED | MF_DISABLED)) && !(item.flags & MF_SEPARATOR)) {
        Tracked().done = true;
        return;
    }
}

void Choose(const MenuItem &item) {
    if (!Selectable(item) || (item.flags & MF_POPUP)) return;
    Tracked().chosen = item.id;
    Tracked().haveChoice = true;
    Tracked().chosenFromSystem = SystemPopupOpen();
    Tracked().done = true;
}
}  // namespace

// ---- keys and the mouse ------------------------------------------------------------

namespace {

void MoveSelection(int step) {
    Menu *menu = MenuFromHandle(Tracked().popupMenu);
    if (menu == nullptr || menu->items.empty()) return;
    int n = int(menu->items.size());
    int s = Tracked().selected;
    for (int k = 0; k < n; ++k) {
        s = (s + step + n) % n;
        if (s < 0) s = step > 0 ? 0 : n - 1;
        if (!(menu->items[size_t(s)].flags & MF_SEPARATOR)) break;
    }
    Tracked().selected = s;
    InvalidateRect(Tracked().popup, nullptr, TRUE);
    SendMenuSelect();
}

// Left and Right go round the bar's items and, for a window with a window
// menu, its slot before the first item.
void MoveHot(int step, bool keepOpen) {
    Menu *bar = MenuFromHandle(Tracked().bar);
    Window *w = WindowFromHandle(Tracked().window);
    std::vector<int> slots;
    if (w != nullptr && (w->style & WS_SYSMENU)) slots.push_back(kSystemSlot);
    for (size_t i = 0; bar != nullptr && i < bar->items.size(); ++i) slots.push_back(int(i));
    if (slots.size() < 2) return;
    int n = int(slots.size());
    int at = int(std::find(slots.begin(), slots.end(), Tracked().hot) - slots.begin());
    if (at >= n) at = 0;
    int hot = slots[size_t((at + step + n) % n)];
    if (keepOpen)
        OpenSlot(hot, true);
    else {
        Tracked().hot = hot;
        RedrawBar();
        SendMenuSelect();
    }
}

void HandleKey(UINT vk) {
    Menu *bar = MenuFromHandle(Tracked().bar);
    if (bar == nullptr && Tracked().hot != kSystemSlot && !Tracked().shortcut) {
        Tracked().done = true;
        return;
    }
    bool open = Tracked().popup != nullptr;
    switch (vk) {
    case VK_MENU:
    case VK_F10: Tracked().done = true; return;
    case VK_ESCAPE:
        if (open && !Tracked().shortcut)
            ClosePopup();
        else
            Tracked().done = true;
        return;
    case VK_LEFT:
    case VK_RIGHT:
        if (!Tracked().shortcut) MoveHot(vk == VK_LEFT ? -1 : 1, open);
        return;
    case VK_UP:
    case VK_DOWN:
        if (open)
            MoveSelection(vk == VK_DOWN ? 1 : -1);
        else
            OpenSlot(Tracked().hot, true);
        return;
    case VK_RETURN:
        if (!open && Tracked().hot == kSystemSlot) {
            OpenSystemPopup(true);
            return;
        }
        if (!open) {
            const MenuItem &item = bar->items[size_t(Tracked().hot)];
            if (item.flags & MF_POPUP)
                OpenPopup(Tracked().hot, true);
            else
                Choose(item);
            return;
        }
        if (Menu *menu = MenuFromHandle(Tracked().popupMenu); menu && Tracked().selected >= 0) {
            ChooseByKey(menu->items[size_t(Tracked().selected)]);
            Choose(menu->items[size_t(Tracked().selected)]);
        }
        return;
    default: break;
    }
    int ch = -1;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) ch = std::tolower(int(vk));
    if (ch < 0) return;
    if (open) {
        Menu *menu = MenuFromHandle(Tracked().popupMenu);
        for (size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItem &item = menu->items[i];
            if (MnemonicOf(item.text.c_str()) == ch) {
                // The item is selected first, a grayed one too.
                if (Tracked().selected != int(i)) {
                    Tracked().selected = int(i);
                    InvalidateRect(Tracked().popup, nullptr, TRUE);
                    SendMenuSelect();
                }
                ChooseByKey(item);
                Choose(item);
                return;
            }
        }
        MessageBeep(0);
        return;
    }
    for (size_t i = 0; bar != nullptr && i < bar->items.size(); ++i) {
        if (MnemonicOf(bar->items[i].text.c_str()) == ch) {
            OpenPopup(int(i), true);
            return;
        }
    }
    MessageBeep(0);
}

void HandleMouse(const MSG &m) {
    POINT screen{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    bool onPopup = m.hwnd == Tracked().popup && Tracked().popup != nullptr;
    if (m.message == WM_NCLBUTTONDBLCLK) {
        Tracked().done = true;
        if (m.hwnd == Tracked().window && m.wParam == HTSYSMENU) {
            Tracked().replay = m;
            Tracked().haveReplay = true;
        }
        return;
    }
    if (m.message == WM_NCLBUTTONDOWN || m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
        if (m.message != WM_NCLBUTTONDOWN || Tracked().shortcut) {
            POINT c{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
            if (onPopup) {
                Tracked().pressedItem = PopupItemAt(m.hwnd, c);
                return;
            }
            Tracked().done = true;
            return;
        }
        if (m.hwnd == Tracked().window && m.wParam == HTSYSMENU) {
            // A second click on the icon closes the window menu.
            if (SystemPopupOpen())
                Tracked().done = true;
            else
                OpenSystemPopup(false);
            return;
        }
        if (m.hwnd == Tracked().window && m.wParam == HTMENU) {
            int item = MenuBarItemAtPoint(Tracked().window, screen);
            if (item < 0) return;
            if (item == Tracked().hot && Tracked().popup != nullptr) {
                Tracked().done = true;
                return;
            }
            OpenPopup(item, false);
            return;
        }
        Tracked().done = true;
        return;
    }
    bool chooses = m.message == WM_LBUTTONUP || (m.message == WM_RBUTTONUP && Tracked().rightButton);
    if (chooses && onPopup) {
        POINT c{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        int item = PopupItemAt(m.hwnd, c);
        Menu *menu = MenuFromHandle(Tracked().popupMenu);
        if (item >= 0 && menu != nullptr) Choose(menu->items[size_t(item)]);
        Tracked().pressedItem = -1;
        return;
    }
    if (m.message == WM_MOUSEMOVE && onPopup) {
        POINT c{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        int item = PopupItemAt(m.hwnd, c);
        if (item != Tracked().selected && item >= 0) {
            Tracked().selected = item;
            InvalidateRect(Tracked().popup, nullptr, TRUE);
            SendMenuSelect();
        }
    }
}

}  // namespace

// ---- the menu loop ----------------------------------------------------------------

namespace {

// The messages of menu mode until it ends: keys and the mouse drive the
// menu, the rest is dispatched.  Menu mode ends too when `root` is no
// longer the active window; a WM_QUIT ends it and is reported.
void PumpMenuMessages(HWND window, HWND root, bool *quit, WPARAM *quitCode) {
    while (!Tracked().done && IsWindow(window)) {
        MSG m;
        if (!NextMessage(&m, true)) break;
        switch (m.message) {
        case WM_QUIT:
            *quit = true;
            *quitCode = m.wParam;
            Tracked().done = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: HandleKey(UINT(m.wParam)); break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR: break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK: HandleMouse(m); break;
        default: DispatchMessageA(&m); break;
        }
        if (ActiveWindowHandle() != root) Tracked().done = true;
    }
}

void RunMenuLoop(HWND window, int slot, bool open, bool byMouse) {
    Window *w = WindowFromHandle(window);
    Tracked() = Tracking{};
    Tracked().active = true;
    Tracked().window = window;
    Tracked().bar = MenuFromHandle(w->menu) != nullptr ? w->menu : nullptr;
    Tracked().hot = slot;
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    HMENU initial = Tracked().bar != nullptr && slot != kSystemSlot ? Tracked().bar : SystemMenuOf(w);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(initial), 0);
    RedrawBar();
    if (open) {
        OpenSlot(Tracked().hot, !byMouse);
    } else {
        SendMenuSelect();
        Tracked().hotAnnounced = true;
    }
    bool quit = false;
    WPARAM quitCode = 0;
    PumpMenuMessages(window, window, &quit, &quitCode);
    ClosePopup();
    Tracking ended = Tracked();
    Tracked() = Tracking{};
    if (IsWindow(window)) {
        if (Window *again = WindowFromHandle(window)) MarkNonClientDirty(again);
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
        if (ended.haveChoice && ended.chosenFromSystem)
            PostMessageA(window, WM_SYSCOMMAND, ended.chosen, 0);
        else if (ended.haveChoice)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(ended.chosen, 0), 0);
        else if (ended.haveReplay)
            DispatchMessageA(&ended.replay);
    }
    if (quit) PostQuitMessage(int(quitCode));
}

}  // namespace

void TrackMenuBar(HWND window, int item, bool open, bool byMouse) {
    Window *w = WindowFromHandle(window);
    if (w == nullptr || Tracked().active) return;
    Menu *bar = MenuFromHandle(w->menu);
    if (bar == nullptr || bar->items.empty()) return;
    RunMenuLoop(window, item < 0 ? 0 : item, open, byMouse);
}

void TrackSystemMenu(HWND window, bool byMouse) {
    Window *w = WindowFromHandle(window);
    if (w == nullptr || Tracked().active || SystemMenuOf(w) == nullptr) return;
    RunMenuLoop(window, kSystemSlot, true, byMouse);
}

// ---- the shortcut menu: TrackPopupMenu -----------------------------------------------

namespace {

// The drop-down placed at a screen point as the alignment flags ask, kept
// on the screen.
void OpenShortcutPopup(HMENU menu, UINT flags, int x, int y, HWND owner) {
    const SIZE size = DropDownSize(MenuFromHandle(menu));
    const int width = size.cx, height = size.cy;
    if (flags & TPM_RIGHTALIGN)
        x -= width;
    else if (flags & TPM_CENTERALIGN)
        x -= width / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= height;
    else if (flags & TPM_VCENTERALIGN)
        y -= height / 2;
    SIZE screen = ScreenSize();
    x = std::max(0, std::min(x, int(screen.cx) - width));
    y = std::max(0, std::min(y, int(screen.cy) - height));
    RegisterPopupClass();
    Tracked().popupMenu = menu;
    Tracked().selected = -1;
    Tracked().popup = CreateWindowExA(WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP | WS_BORDER, x, y, width, height, owner,
                                      nullptr, nullptr, nullptr);
    if (Tracked().popup != nullptr) ShowWindow(Tracked().popup, SW_SHOWNA);
}

}  // namespace

HWND OpenPopupMenuWindow() { return Tracked().popup; }

void ResetMenuBar() { Tracked() = Tracking{}; }

}  // namespace w32

using namespace w32;

extern "C" {

// A shortcut menu at (x, y) in screen coordinates, in a menu loop of its
// own that ends when an item is chosen, on Escape, or on a click outside.
// With TPM_RETURNCMD the chosen item's identifier is returned (0 for
// none); without it the choice is posted to `window` as WM_COMMAND.
// TPM_NONOTIFY leaves out the messages of menu mode to `window`.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND window, const RECT *) {
    Window *w = ValidWindow(window);
    Menu *m = MenuFromHandle(menu);
    if (w == nullptr) return FALSE;
    if (m == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (Tracked().active) return FALSE;
    HWND root = GetAncestor(window, GA_ROOT);
    Tracked() = Tracking{};
    Tracked().active = true;
    Tracked().shortcut = true;
    Tracked().hot = kShortcutSlot;
    Tracked().window = window;
    Tracked().rightButton = (flags & TPM_RIGHTBUTTON) != 0;
    Tracked().notify = !(flags & TPM_NONOTIFY);
    bool notify = Tracked().notify;
    if (notify) {
        SendMessageA(window, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    if (MenuFromHandle(menu) != nullptr && IsWindow(window)) OpenShortcutPopup(menu, flags, x, y, root);
    bool quit = false;
    WPARAM quitCode = 0;
    if (Tracked().popup != nullptr) PumpMenuMessages(window, root, &quit, &quitCode);
    ClosePopup();
    Tracking ended = Tracked();
    Tracked() = Tracking{};
    if (IsWindow(window) && notify) {
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(window, WM_EXITMENULOOP, TRUE, 0);
    }
    if (quit) PostQuitMessage(int(quitCode));
    if (flags & TPM_RETURNCMD) return ended.haveChoice ? BOOL(ended.chosen) : 0;
    if (ended.haveChoice && IsWindow(window)) PostMessageA(window, WM_COMMAND, MAKEWPARAM(ended.chosen, 0), 0);
    return TRUE;
}

}
