// Windows as handles: the handle table, creating and destroying windows,
// and whether a window is enabled.  Its tree, geometry, placement and
// longs each have a file of their own (window_tree.cpp, window_geometry.cpp,
// window_placement.cpp, window_longs.cpp).
//
// Index:
//   handle table       handle <-> object, the last one looked up
//   creation and destruction
//   CreateWindowExA / DestroyWindow / IsWindow / EnableWindow
#include <unordered_map>

#include "core/desktop.h"
#include "core/window.h"
#include "display/backend.h"

namespace w32 {
namespace {

// Owns every window, children included; topLevels holds handles only. The objects sit behind
// unique_ptr, so a Window pointer stays good while the map grows, until its entry is erased.
// Handles only count upwards between resets, so a stale one does not come to name a newer window.
struct WindowTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;  // back first, front last
    uintptr_t next = 0x10010;
    int cascade = 0;
};

WindowTable &Table() {
    static WindowTable table;
    return table;
}

}  // namespace

// ---- handle table -----------------------------------------------------------

WindowLookup recentLookups[kLookupSlots];

static void ForgetLookup() {
    for (WindowLookup &slot : recentLookups) slot = WindowLookup{};
}

// The slow path of WindowFromHandle, taken when the handle's slot holds another key. A hit
// replaces that slot: 0x10010 and 0x10050 both fall in slot 4 and push each other out. A miss is
// not remembered.
Window *LookUpWindow(HWND hwnd) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
    auto &t = Table().windows;
    auto it = t.find(key);
    if (it == t.end()) return nullptr;
    LookupSlot(key) = WindowLookup{key, it->second.get()};
    return it->second.get();
}

std::vector<HWND> &TopLevelWindows() { return Table().topLevels; }

bool IsTopLevel(const Window *w) { return w->parent == nullptr; }

// ---- creation and destruction -----------------------------------------------

namespace {

// An ordinal takes precedence over a name; a class with neither gives no menu.
HMENU LoadClassMenu(const WindowClass *c) {
    if (c->menuIsOrdinal) return LoadMenuA(c->instance, MAKEINTRESOURCEA(c->menuOrdinal));
    if (!c->menuName.empty()) return LoadMenuA(c->instance, c->menuName.c_str());
    return nullptr;
}

RECT InitialRect(DWORD style, bool child, long long x, long long y, long long width, long long height) {
    SIZE screen = ScreenSize();
    bool overlapped = !child && !(style & WS_POPUP);
    if (overlapped && x == CW_USEDEFAULT) {
        // Each defaulted window is set 26 pixels further right and down, from (32,24) to
        // (214,206), and the ninth starts over at (32,24).
        int k = Table().cascade++ % 8;
        x = 32 + 26 * k;
        y = 24 + 26 * k;  // y is ignored (or a show command) when x is CW_USEDEFAULT
    } else if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    // A default width settles the height as well, whatever the caller passed: 768x576 on a
    // 1024x768 screen. Popups and children get 0x0 instead.
    if (overlapped && width == CW_USEDEFAULT) {
        width = screen.cx * 3 / 4;
        height = screen.cy * 3 / 4;
    } else if (width == CW_USEDEFAULT) {
        width = 0;
        height = 0;
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (height == CW_USEDEFAULT) height = 0;
    return CreationPlacement(style, x, y, width, height);
}

// Sends WM_DESTROY to the parent before its children and frees nothing, so handlers can still
// reach their child windows. A handler may destroy windows itself, hence the fresh lookup after
// the send and the copied child list.
void SendDestroyMessages(HWND h) {
    Window *w = WindowFromHandle(h);
    if (w == nullptr) return;
    SendMessageA(h, WM_DESTROY, 0, 0);
    w = WindowFromHandle(h);
    if (w == nullptr) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Window *cw = WindowFromHandle(c);
        if (cw != nullptr) cw->destroying = true;
        SendDestroyMessages(c);
    }
}

}  // namespace

void ForgetWindowInInput(HWND h);   // input.cpp
void ForgetWindowTimers(HWND h);    // message.cpp
void ForgetWindowMessages(HWND h);  // message.cpp

namespace {

void FinalDestroy(HWND h) {
    Window *w = WindowFromHandle(h);
    if (w == nullptr) return;
    // Copied because each child removes itself from this window's list as it goes. Children are
    // freed first, so their parent is still in the table when they look it up.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) FinalDestroy(c);
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    w = WindowFromHandle(h);
    if (w == nullptr) return;
    ForgetWindowInInput(h);
    ForgetWindowTimers(h);
    ForgetWindowMessages(h);
    if (w->parent != nullptr) {
        Window *p = WindowFromHandle(w->parent);
        if (p != nullptr) std::erase(p->children, h);
    } else {
        std::erase(Table().topLevels, h);
        TellDisplayDestroyed(w);
        // A top-level window takes its menus with it, including one the caller passed to
        // CreateWindowExA.
        if (w->menu != nullptr) DestroyMenu(w->menu);
        if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
    }
    const uintptr_t key = reinterpret_cast<uintptr_t>(h);
    // The slot holds a plain pointer and must be emptied before the erase frees the object. It is
    // left alone when another window has taken it since.
    if (WindowLookup &slot = LookupSlot(key); slot.key == key) slot = WindowLookup{};
    Table().windows.erase(key);
}

}  // namespace

void DestroyAllWindows() {
    while (!Table().topLevels.empty()) {
        HWND h = Table().topLevels.back();
        if (!DestroyWindow(h)) FinalDestroy(h);
    }
    // Handles start again from 0x10010, so a slot left filled would answer for a new window with a
    // pointer to a freed one.
    ForgetLookup();
    Table().windows.clear();
    Table().cascade = 0;
    Table().next = 0x10010;
}

}  // namespace w32

using namespace w32;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowClass *cls = FindClass(className, instance);
    if (cls == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    Window *parentWindow = nullptr;
    // HWND_MESSAGE is not looked up as a window: without WS_CHILD it gives a top-level window with
    // no owner, and with WS_CHILD creation fails below.
    if (parent != nullptr && parent != HWND_MESSAGE) {
        parentWindow = ValidWindow(parent);
        if (parentWindow == nullptr) return nullptr;
    }
    if (child && parentWindow == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // Overlapped windows always have a caption.
    if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;

    auto owned = std::make_unique<Window>();
    Window *w = owned.get();
    HWND h = reinterpret_cast<HWND>(Table().next);
    Table().next += 4;
    w->handle = h;
    w->cls = cls;
    w->proc = cls->proc;
    w->text = windowName ? windowName : "";
    // The window starts hidden and in its normal state whatever the caller asked for. ShowWindow
    // applies these bits at the end, once the creation messages have been accepted.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(size_t(cls->windowExtra), 0);
    w->rect = InitialRect(style, child, x, y, width, height);
    w->normalRect = w->rect;
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control identifier, so it is never treated as
        // a menu.
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        // The owner of a top-level window is the top-level window of the
        // window named as its parent.
        Window *ownerTop = parentWindow ? TopLevelOf(parentWindow) : nullptr;
        w->owner = ownerTop ? ownerTop->handle : nullptr;
        w->menu = menu ? menu : LoadClassMenu(cls);
        w->surface = std::make_unique<Surface>();
        w->surface->SetScale(DisplayScale());
        RECT s = WindowSizeRect(w);
        w->surface->Resize(s.right, s.bottom, 0xFFFFFF);
    }
    // The window enters the table before its first message, so that its procedure can already use
    // the handle. The table owns the object from here on, and w still points to it.
    Table().windows.emplace(reinterpret_cast<uintptr_t>(h), std::move(owned));
    if (child) {
        parentWindow->children.push_back(h);
    } else {
        // New top-level windows go in front; owned windows above owners.
        Table().topLevels.push_back(h);
        TellDisplayCreated(w);
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    // The procedure is given the settled rectangle, not the caller's arguments, so CW_USEDEFAULT
    // does not reach it.
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.cx = w->rect.right - w->rect.left;
    cs.cy = w->rect.bottom - w->rect.top;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    // The procedure may accept the message and still have destroyed the window, so success alone
    // does not prove that the handle is good.
    if (!IsWindow(h)) return nullptr;
    if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h)) return nullptr;
    w = WindowFromHandle(h);
    RECT c = ClientRect(w);
    SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    POINT origin = ClientOriginInParent(w);
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!IsWindow(h)) return nullptr;
    if (style & WS_VISIBLE) {
        int cmd = SW_SHOW;
        // Minimized wins when both bits are set. A child ignores both and is shown without being
        // activated.
        if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
        if (style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
        ShowWindow(h, child ? SW_SHOWNA : cmd);
    }
    return IsWindow(h) ? h : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    // Stops a handler that destroys its own top-level window again during the destruction from
    // starting it a second time.
    if (w->destroying && w->parent == nullptr) return TRUE;
    w->destroying = true;
    if (IsTopLevel(w)) {
        // Owned windows go first.
        std::vector<HWND> tops = Table().topLevels;
        for (HWND t : tops) {
            Window *tw = WindowFromHandle(t);
            if (tw != nullptr && tw->owner == window && !tw->destroying) DestroyWindow(t);
        }
    }
    w = WindowFromHandle(window);
    if (w == nullptr) return TRUE;
    // Hidden without WM_SHOWWINDOW, as Win32 hides a top-level window
    // that is being destroyed; a child still hears of it.
    if (IsShown(w) && !MakeHidden(w, !IsTopLevel(w), SWP_NOACTIVATE | SWP_NOZORDER)) return TRUE;
    w = WindowFromHandle(window);
    HWND focus = GetFocus();
    // Focus and capture are given up while the window is still in the table, before its
    // WM_DESTROY.
    if (focus != nullptr && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    if (GetCapture() == window || (GetCapture() && IsChild(window, GetCapture()))) ReleaseCapture();
    // Two passes over the tree: WM_DESTROY from the top down with every window still present, then
    // WM_NCDESTROY and removal from the bottom up.
    SendDestroyMessages(window);
    FinalDestroy(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return WindowFromHandle(window) != nullptr; }

// Looks at the window's own style only; a disabled parent does not count.
BOOL WINAPI IsWindowEnabled(HWND window) {
    Window *w = ValidWindow(window);
    return w != nullptr && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call succeeded. Asking for the
// state it already has sends no message.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessageA(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can end a mode such as a drag. The
        // handler may destroy the window, so w is looked up again before the style changes.
        SendMessageA(window, WM_CANCELMODE, 0, 0);
        w = WindowFromHandle(window);
        if (w == nullptr) return FALSE;
        w->style |= WS_DISABLED;
        HWND focus = GetFocus();
        if (focus == window || (focus && IsChild(window, focus))) SetFocus(nullptr);
        SendMessageA(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

}  // extern "C"
