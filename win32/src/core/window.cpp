// Windows as handles: creation, destruction, show states, geometry, text,
// relations and window longs.
//
// Index:
//   handle table
//   geometry (non-client metrics, client and screen rectangles)
//   CreateWindowExA / DestroyWindow
//   ShowWindow / resizing
//   text, relations, longs, finding windows
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "kernel/utf8.h"
#include "core/desktop.h"
#include "core/window.h"
#include "display/backend.h"

namespace w32 {
namespace {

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

void CollectTree(HWND h, std::vector<HWND> &out) {
    out.push_back(h);
    Window *w = WindowFromHandle(h);
    for (HWND c : w->children) CollectTree(c, out);
}

}  // namespace

// ---- handle table ------------------------------------------------------------

// The last window looked up: messages come in runs to the same window
// (a list filled with 200,000 names is 200,000 sends to one control).
static uintptr_t lastLookupKey = 0;
static Window *lastLookupWindow = nullptr;

static void ForgetLookup() {
    lastLookupKey = 0;
    lastLookupWindow = nullptr;
}

Window *WindowFromHandle(HWND hwnd) {
    uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
    if (key == lastLookupKey && key != 0) return lastLookupWindow;
    auto &t = Table().windows;
    auto it = t.find(key);
    if (it == t.end()) return nullptr;
    lastLookupKey = key;
    lastLookupWindow = it->second.get();
    return lastLookupWindow;
}

Window *ValidWindow(HWND hwnd) {
    Window *w = WindowFromHandle(hwnd);
    if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::vector<HWND> &TopLevelWindows() { return Table().topLevels; }

std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    for (HWND h : Table().topLevels) CollectTree(h, out);
    return out;
}

bool IsTopLevel(const Window *w) { return w->parent == nullptr; }

Window *TopLevelOf(Window *w) {
    while (w != nullptr && w->parent != nullptr) w = WindowFromHandle(w->parent);
    return w;
}

// ---- geometry ------------------------------------------------------------------

NonClientMetrics NonClientOf(const Window *w) {
    NonClientMetrics m;
    if (IsTopLevel(w)) {
        if (w->style & WS_THICKFRAME)
            m.frame = 4;
        else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
            m.frame = 3;
        else if (w->style & WS_BORDER)
            m.frame = 1;
        if ((w->style & WS_CAPTION) == WS_CAPTION) m.caption = 19;
        if (w->menu != nullptr && !IsMinimized(w)) m.menuBar = 19;
    } else {
        if (w->style & WS_BORDER) m.frame += 1;
        if (w->exStyle & WS_EX_CLIENTEDGE) m.frame += 2;
        if ((w->style & WS_CAPTION) == WS_CAPTION) m.caption = 19;
    }
    return m;
}

RECT WindowSizeRect(const Window *w) { return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}; }

RECT ClientRectInWindow(const Window *w) {
    RECT r = WindowSizeRect(w);
    if (IsMinimized(w)) return RECT{0, 0, 0, 0};
    NonClientMetrics m = NonClientOf(w);
    r.left += m.frame;
    r.right -= m.frame;
    r.top += m.frame + m.caption + m.menuBar;
    r.bottom -= m.frame;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

RECT ClientRect(const Window *w) {
    RECT c = ClientRectInWindow(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

POINT WindowOriginOnScreen(const Window *w) {
    if (IsTopLevel(w)) return POINT{w->rect.left, w->rect.top};
    POINT p = ClientOriginOnScreen(WindowFromHandle(w->parent));
    return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientOriginOnScreen(const Window *w) {
    POINT p = WindowOriginOnScreen(w);
    RECT c = ClientRectInWindow(w);
    return POINT{p.x + c.left, p.y + c.top};
}

POINT WindowOriginOnSurface(const Window *w) {
    if (IsTopLevel(w)) return POINT{0, 0};
    const Window *parent = WindowFromHandle(w->parent);
    POINT p = WindowOriginOnSurface(parent);
    RECT c = ClientRectInWindow(parent);
    return POINT{p.x + c.left + w->rect.left, p.y + c.top + w->rect.top};
}

RECT CaptionRect(const Window *w) {
    NonClientMetrics m = NonClientOf(w);
    RECT r = WindowSizeRect(w);
    // The caption's last row is the frame's line between it and the menu bar.
    return RECT{m.frame, m.frame, r.right - m.frame, m.frame + m.caption - 1};
}

RECT MenuBarRect(const Window *w) {
    NonClientMetrics m = NonClientOf(w);
    RECT r = WindowSizeRect(w);
    int top = m.frame + m.caption;
    return RECT{m.frame, top, r.right - m.frame, top + m.menuBar};
}

RECT CloseBoxRect(const Window *w) {
    RECT c = CaptionRect(w);
    if (!(w->style & WS_SYSMENU) || c.bottom - c.top < 4) return RECT{0, 0, 0, 0};
    return RECT{c.right - 18, c.top + 2, c.right - 2, c.bottom - 2};
}

RECT MaxBoxRect(const Window *w) {
    RECT close = CloseBoxRect(w);
    if (!(w->style & WS_MAXIMIZEBOX) || IsRectEmpty(&close)) return RECT{0, 0, 0, 0};
    return RECT{close.left - 18, close.top, close.left - 2, close.bottom};
}

RECT MinBoxRect(const Window *w) {
    RECT max = MaxBoxRect(w);
    if (!(w->style & WS_MINIMIZEBOX) || IsRectEmpty(&max)) return RECT{0, 0, 0, 0};
    return RECT{max.left - 16, max.top, max.left, max.bottom};
}

ClipRegion VisibleClientOnSurface(const Window *w) {
    ClipRegion region;
    const Window *top = w;
    while (top->parent != nullptr) top = WindowFromHandle(top->parent);
    if (top->surface == nullptr) return region;
    for (const Window *a = w; a != nullptr; a = a->parent ? WindowFromHandle(a->parent) : nullptr) {
        if (!IsShown(a) || IsMinimized(a)) return region;
    }
    POINT o = WindowOriginOnSurface(w);
    RECT c = ClientRectInWindow(w);
    OffsetRect(&c, o.x, o.y);
    region.rects.push_back(c);
    for (const Window *a = w->parent ? WindowFromHandle(w->parent) : nullptr; a != nullptr;
         a = a->parent ? WindowFromHandle(a->parent) : nullptr) {
        POINT ao = WindowOriginOnSurface(a);
        RECT ac = ClientRectInWindow(a);
        OffsetRect(&ac, ao.x, ao.y);
        region.IntersectWith(ac);
    }
    region.IntersectWith(RECT{0, 0, top->surface->width, top->surface->height});
    for (HWND ch : w->children) {
        const Window *child = WindowFromHandle(ch);
        if (!IsShown(child)) continue;
        POINT co = WindowOriginOnSurface(child);
        RECT cr = WindowSizeRect(child);
        OffsetRect(&cr, co.x, co.y);
        RegionSubtract(region, cr);
    }
    return region;
}

void RegionSubtract(ClipRegion &region, const RECT &r) {
    std::vector<RECT> out;
    for (const RECT &a : region.rects) {
        RECT i;
        if (!IntersectRect(&i, &a, &r)) {
            out.push_back(a);
            continue;
        }
        if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
        if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
        if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
        if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
    }
    region.rects = std::move(out);
}

void MarkSurfaceDirty(Window *w) {
    Window *top = TopLevelOf(w);
    if (top != nullptr) top->surfaceDirty = true;
}

void MarkNonClientDirty(Window *w) {
    w->nonClientDirty = true;
    MarkSurfaceDirty(w);
}

// ---- limits of placement ------------------------------------------------------
//
// What Windows does with any x, y, cx, cy given to SetWindowPos or
// MoveWindow (seen on our reference platform with a probe program):
//   - x and y are held to -32768..32767 and cx and cy to 0..32767, the
//     range of the 16-bit signed coordinates in WM_MOVE, WM_SIZE and the
//     mouse messages; so no edge (at most 65534) overflows.
//   - A top-level window without WS_POPUP, or any window with
//     WS_THICKFRAME, is also held between the track sizes that
//     WM_GETMINMAXINFO gives, by default SM_CXMINTRACK x SM_CYMINTRACK
//     (112x27) and SM_CXMAXTRACK x SM_CYMAXTRACK (the screen and 12
//     pixels: 1036x780 on 1024x768).  A larger ptMaxTrackSize than
//     32767 still ends at 32767.
//   - CreateWindowExA holds the size to the default track sizes too.
// Beyond Windows: a top-level window is at most kLargestSurfaceSide a
// side, since its surface holds all of it (a popup of 32767x32767 would
// be 4 GiB); CreateWindowExA holds x and y as SetWindowPos does; a
// minimised window, whose iconic size is the layer's own, is not held to
// the track sizes; a desktop's own moving and sizing take the same limits.

namespace {

constexpr long long kNearest = -32768, kFarthest = 32767, kLargestSize = 32767;

bool TracksSize(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

MINMAXINFO DefaultMinMaxInfo() {
    SIZE screen = ScreenSize();
    MINMAXINFO info{};
    info.ptMaxSize = POINT{screen.cx, screen.cy};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

long long Within(long long v, long long low, long long high) { return v < low ? low : v > high ? high : v; }

// `track` null: no track sizes apply.
RECT FitPlacement(DWORD style, const MINMAXINFO *track, long long x, long long y, long long cx, long long cy) {
    if (track != nullptr) {
        cx = std::max<long long>(track->ptMinTrackSize.x, std::min<long long>(cx, track->ptMaxTrackSize.x));
        cy = std::max<long long>(track->ptMinTrackSize.y, std::min<long long>(cy, track->ptMaxTrackSize.y));
    }
    long long largest = (style & WS_CHILD) ? kLargestSize : kLargestSurfaceSide;
    x = Within(x, kNearest, kFarthest);
    y = Within(y, kNearest, kFarthest);
    cx = Within(cx, 0, largest);
    cy = Within(cy, 0, largest);
    return RECT{LONG(x), LONG(y), LONG(x + cx), LONG(y + cy)};
}

}  // namespace

RECT PlacementWithinLimits(Window *w, long long x, long long y, long long cx, long long cy) {
    DWORD style = w->style;
    if (!TracksSize(style) || IsMinimized(w)) return FitPlacement(style, nullptr, x, y, cx, cy);
    MINMAXINFO track = DefaultMinMaxInfo();
    SendMessageA(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&track));
    return FitPlacement(style, &track, x, y, cx, cy);
}

// ---- creation and destruction ----------------------------------------------------

namespace {

HMENU LoadClassMenu(const WindowClass *c) {
    if (c->menuIsOrdinal) return LoadMenuA(c->instance, MAKEINTRESOURCEA(c->menuOrdinal));
    if (!c->menuName.empty()) return LoadMenuA(c->instance, c->menuName.c_str());
    return nullptr;
}

RECT InitialRect(DWORD style, bool child, long long x, long long y, long long width, long long height) {
    SIZE screen = ScreenSize();
    bool overlapped = !child && !(style & WS_POPUP);
    if (overlapped && x == CW_USEDEFAULT) {
        int k = Table().cascade++ % 8;
        x = 32 + 26 * k;
        y = 24 + 26 * k;  // y is ignored (or a show command) when x is CW_USEDEFAULT
    } else if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (overlapped && width == CW_USEDEFAULT) {
        width = screen.cx * 3 / 4;
        height = screen.cy * 3 / 4;
    } else if (width == CW_USEDEFAULT) {
        width = 0;
        height = 0;
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (height == CW_USEDEFAULT) height = 0;
    MINMAXINFO track = DefaultMinMaxInfo();
    return FitPlacement(style, TracksSize(style) ? &track : nullptr, x, y, width, height);
}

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

void FinalDestroy(HWND h);
bool MakeHidden(Window *w, bool announce, UINT extraFlags);

}  // namespace

void ForgetWindowInInput(HWND h);   // input.cpp
void ForgetWindowTimers(HWND h);    // message.cpp
void ForgetWindowMessages(HWND h);  // message.cpp

namespace {

void FinalDestroy(HWND h) {
    Window *w = WindowFromHandle(h);
    if (w == nullptr) return;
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
        if (w->menu != nullptr) DestroyMenu(w->menu);
        if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
    }
    ForgetLookup();
    Table().windows.erase(reinterpret_cast<uintptr_t>(h));
}

}  // namespace

void DestroyAllWindows() {
    while (!Table().topLevels.empty()) {
        HWND h = Table().topLevels.back();
        if (!DestroyWindow(h)) FinalDestroy(h);
    }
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
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(size_t(cls->windowExtra), 0);
    w->rect = InitialRect(style, child, x, y, width, height);
    w->normalRect = w->rect;
    if (child) {
        w->parent = parent;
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
        if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
        if (style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
        ShowWindow(h, child ? SW_SHOWNA : cmd);
    }
    return IsWindow(h) ? h : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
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
    if (focus != nullptr && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    if (GetCapture() == window || (GetCapture() && IsChild(window, GetCapture()))) ReleaseCapture();
    SendDestroyMessages(window);
    FinalDestroy(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return WindowFromHandle(window) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND window) {
    Window *w = WindowFromHandle(window);
    for (; w != nullptr; w = w->parent ? WindowFromHandle(w->parent) : nullptr) {
        if (!IsShown(w)) return FALSE;
    }
    return window != nullptr && IsWindow(window);
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    Window *w = ValidWindow(window);
    return w != nullptr && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessageA(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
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

BOOL WINAPI IsIconic(HWND window) {
    Window *w = WindowFromHandle(window);
    return w != nullptr && IsMinimized(w);
}

BOOL WINAPI IsZoomed(HWND window) {
    Window *w = WindowFromHandle(window);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

BOOL WINAPI IsChild(HWND parent, HWND window) {
    Window *w = WindowFromHandle(window);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == parent) return TRUE;
        w = WindowFromHandle(w->parent);
    }
    return FALSE;
}

}  // extern "C"

// ---- show states and sizes ---------------------------------------------------

namespace w32 {

void InvalidateClient(Window *w, const RECT *rect, bool erase, bool children) {
    RECT client = ClientRect(w);
    RECT r = rect ? *rect : client;
    RECT clipped;
    if (IntersectRect(&clipped, &r, &client)) {
        w->update.rects.push_back(clipped);
        if (w->update.rects.size() > 32) w->update.rects = {w->update.Bounds()};
        if (erase) w->eraseNeeded = true;
    }
    if (!children) return;
    for (HWND c : w->children) {
        Window *cw = WindowFromHandle(c);
        RECT cr = cw->rect;
        RECT i;
        if (!IntersectRect(&i, &cr, &r)) continue;
        POINT off = POINT{cw->rect.left, cw->rect.top};
        RECT cc = ClientRectInWindow(cw);
        OffsetRect(&i, -off.x - cc.left, -off.y - cc.top);
        cw->nonClientDirty = true;
        InvalidateClient(cw, &i, erase, true);
    }
}

void ResizeWindowTo(Window *w, const RECT &requested, bool sendSize) {
    RECT newRect = requested;
    UINT posFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (sendSize) {
        if (newRect.left == w->rect.left && newRect.top == w->rect.top) posFlags |= SWP_NOMOVE;
        if (newRect.right - newRect.left == w->rect.right - w->rect.left &&
            newRect.bottom - newRect.top == w->rect.bottom - w->rect.top)
            posFlags |= SWP_NOSIZE;
        HWND h = w->handle;
        if (!SendPosChanging(w, &newRect, &posFlags) || (w = WindowFromHandle(h)) == nullptr) return;
    }
    RECT oldClient = ClientRect(w);
    RECT oldRect = w->rect;
    w->rect = newRect;
    if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
    if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
    RECT newClient = ClientRect(w);
    bool sizeChanged = (oldRect.right - oldRect.left != w->rect.right - w->rect.left) ||
                       (oldRect.bottom - oldRect.top != w->rect.bottom - w->rect.top);
    bool moved = oldRect.left != w->rect.left || oldRect.top != w->rect.top;
    if (w->surface) {
        RECT s = WindowSizeRect(w);
        w->surface->Resize(s.right, s.bottom, 0xFFFFFF);
    }
    if (sizeChanged) {
        UINT clsStyle = w->cls->style;
        bool wider = newClient.right != oldClient.right;
        bool taller = newClient.bottom != oldClient.bottom;
        if (((clsStyle & CS_HREDRAW) && wider) || ((clsStyle & CS_VREDRAW) && taller) || IsMinimized(w)) {
            InvalidateClient(w, nullptr, true, true);
        } else {
            // Only the strips the new size uncovers need painting.
            if (newClient.right > oldClient.right) {
                RECT strip{oldClient.right, 0, newClient.right, newClient.bottom};
                InvalidateClient(w, &strip, true, true);
            }
            if (newClient.bottom > oldClient.bottom) {
                RECT strip{0, oldClient.bottom, newClient.right, newClient.bottom};
                InvalidateClient(w, &strip, true, true);
            }
        }
        MarkNonClientDirty(w);
        if (!IsTopLevel(w)) {
            Window *p = WindowFromHandle(w->parent);
            RECT both;
            UnionRect(&both, &oldRect, &w->rect);
            InvalidateClient(p, &both, true, false);
        }
    } else if (moved && !IsTopLevel(w)) {
        Window *p = WindowFromHandle(w->parent);
        InvalidateClient(p, &oldRect, true, false);
        InvalidateClient(w, nullptr, true, true);
        MarkNonClientDirty(w);
    }
    if (IsTopLevel(w)) TellDisplayMoved(w);
    MarkSurfaceDirty(w);
    // DefWindowProcA answers WM_WINDOWPOSCHANGED with WM_MOVE and WM_SIZE.
    if (sendSize && (sizeChanged || moved)) {
        posFlags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
        if (!moved) posFlags |= SWP_NOMOVE;
        if (!sizeChanged) posFlags |= SWP_NOSIZE;
        SendPosChanged(w, posFlags);
    }
}

namespace {

RECT MinimizedRect(const Window *w) {
    SIZE screen = ScreenSize();
    int index = 0;
    for (HWND t : Table().topLevels) {
        if (t == w->handle) break;
        if (IsMinimized(WindowFromHandle(t))) ++index;
    }
    int x = (index * 160) % (screen.cx > 160 ? screen.cx - 160 : 1);
    return RECT{x, screen.cy - 24, x + 160, screen.cy};
}

RECT MaximizedRect() {
    SIZE screen = ScreenSize();
    return RECT{0, 0, screen.cx, screen.cy};
}

HWND NextWindowToActivate(HWND leaving) {
    Window *w = WindowFromHandle(leaving);
    if (w != nullptr && w->owner != nullptr) {
        Window *o = WindowFromHandle(w->owner);
        if (o != nullptr && IsShown(o) && !(o->style & WS_DISABLED)) return w->owner;
    }
    auto &tops = Table().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (*it == leaving) continue;
        Window *t = WindowFromHandle(*it);
        if (t != nullptr && IsShown(t) && !IsMinimized(t) && !(t->style & WS_DISABLED) && !t->destroying &&
            t->cls->name != "#32768")
            return *it;
    }
    return nullptr;
}

// Shows a hidden window as Win32 does: WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
// the activation, the background erased, WM_WINDOWPOSCHANGED.
void MakeShown(Window *w, bool activate) {
    HWND h = w->handle;
    SendMessageA(h, WM_SHOWWINDOW, TRUE, 0);
    if ((w = WindowFromHandle(h)) == nullptr) return;
    UINT flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    RECT r = w->rect;
    if (!SendPosChanging(w, &r, &flags) || (w = WindowFromHandle(h)) == nullptr) return;
    w->style |= WS_VISIBLE;
    InvalidateClient(w, nullptr, true, true);
    MarkNonClientDirty(w);
    if (IsTopLevel(w))
        TellDisplayShown(w, true);
    else
        MarkSurfaceDirty(w);
    if (activate) ActivateWindow(h);
    if ((w = WindowFromHandle(h)) == nullptr) return;
    EraseBackgroundNow(w);
    if ((w = WindowFromHandle(h)) == nullptr) return;
    SendPosChanged(w, flags);
}

// Hides a visible window; DestroyWindow hides top-level windows without
// WM_SHOWWINDOW.  False when the window went away.
bool MakeHidden(Window *w, bool announce, UINT extraFlags) {
    HWND h = w->handle;
    if (announce) {
        SendMessageA(h, WM_SHOWWINDOW, FALSE, 0);
        if ((w = WindowFromHandle(h)) == nullptr) return false;
    }
    UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | extraFlags;
    if (!IsTopLevel(w)) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    RECT r = w->rect;
    if (!SendPosChanging(w, &r, &flags) || (w = WindowFromHandle(h)) == nullptr) return false;
    w->style &= ~WS_VISIBLE;
    HWND focus = GetFocus();
    if (focus == h || (focus && IsChild(h, focus))) SetFocus(nullptr);
    if (IsTopLevel(w)) {
        TellDisplayShown(w, false);
    } else {
        Window *p = WindowFromHandle(w->parent);
        RECT pr = w->rect;
        InvalidateClient(p, &pr, true, true);
        MarkSurfaceDirty(p);
    }
    SendPosChanged(w, flags);
    if ((w = WindowFromHandle(h)) == nullptr) return false;
    if (IsTopLevel(w) && ActiveWindowHandle() == h) ActivateWindow(NextWindowToActivate(h));
    return WindowFromHandle(h) != nullptr;
}

}  // namespace
}  // namespace w32

extern "C" {

BOOL WINAPI ShowWindow(HWND window, int command) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    BOOL wasVisible = IsShown(w);
    bool top = IsTopLevel(w);
    if (command == SW_SHOWDEFAULT) command = SW_SHOWNORMAL;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        MakeHidden(w, true, 0);
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
        if (!top) return wasVisible;
        if (!IsMinimized(w)) {
            w->restoreToMaximized = (w->style & WS_MAXIMIZE) != 0;
            if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
            w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            HWND focus = GetFocus();
            if (focus == window || (focus && IsChild(window, focus))) SetFocus(nullptr);
            ResizeWindowTo(w, MinimizedRect(w), true);
        }
        w = WindowFromHandle(window);
        if (w == nullptr) return wasVisible;
        if (!IsShown(w)) MakeShown(w, false);
        if (command == SW_SHOWMINIMIZED)
            ActivateWindow(window);
        else if (command != SW_SHOWMINNOACTIVE && ActiveWindowHandle() == window)
            ActivateWindow(NextWindowToActivate(window));
        return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
        if (top && !(w->style & WS_MAXIMIZE)) {
            if (!IsMinimized(w)) w->normalRect = w->rect;
            w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            ResizeWindowTo(w, MaximizedRect(), true);
        }
        w = WindowFromHandle(window);
        if (w == nullptr) return wasVisible;
        if (!IsShown(w)) MakeShown(w, top);
        if (top) ActivateWindow(window);
        return wasVisible;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE: {
        if (top && (IsMinimized(w) || (w->style & WS_MAXIMIZE))) {
            bool fromMinimized = IsMinimized(w);
            if (fromMinimized && w->restoreToMaximized) {
                w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
                ResizeWindowTo(w, MaximizedRect(), true);
            } else {
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                ResizeWindowTo(w, w->normalRect, true);
            }
            w = WindowFromHandle(window);
            if (w == nullptr) return wasVisible;
            // Nothing of the client area survives minimising.
            if (fromMinimized) InvalidateClient(w, nullptr, true, true);
        }
        if (!IsShown(w)) MakeShown(w, top && command != SW_SHOWNOACTIVATE);
        w = WindowFromHandle(window);
        if (w != nullptr && top && command != SW_SHOWNOACTIVATE) ActivateWindow(window);
        return wasVisible;
    }
    case SW_SHOW:
    case SW_SHOWNA:
    default: {
        if (!IsShown(w)) MakeShown(w, top && command == SW_SHOW);
        w = WindowFromHandle(window);
        if (w != nullptr && top && command == SW_SHOW) ActivateWindow(window);
        return wasVisible;
    }
    }
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    (void)repaint;
    RECT r = PlacementWithinLimits(w, x, y, width, height);
    w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    ResizeWindowTo(w, r, true);
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    RECT r = w->rect;
    long long left = (flags & SWP_NOMOVE) ? r.left : x, top = (flags & SWP_NOMOVE) ? r.top : y;
    if (!(flags & SWP_NOSIZE)) {
        r = PlacementWithinLimits(w, left, top, cx, cy);
        w = ValidWindow(window);
        if (w == nullptr) return FALSE;
    } else if (!(flags & SWP_NOMOVE)) {
        r = FitPlacement(w->style, nullptr, left, top, r.right - r.left, r.bottom - r.top);
    }
    if (!EqualRect(&r, &w->rect)) ResizeWindowTo(w, r, true);
    w = WindowFromHandle(window);
    if (w == nullptr) return FALSE;
    if (!(flags & SWP_NOZORDER) && IsTopLevel(w) && insertAfter == HWND_TOP) {
        auto &tops = Table().topLevels;
        std::erase(tops, window);
        tops.push_back(window);
        TellDisplayRaised(w);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    if (flags & SWP_FRAMECHANGED) MarkNonClientDirty(w);
    if (!(flags & SWP_NOACTIVATE) && IsTopLevel(w) && IsShown(w)) ActivateWindow(window);
    return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    if (IsTopLevel(w)) ActivateWindow(window);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window *w = ValidWindow(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = ClientRect(w);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    Window *w = ValidWindow(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    POINT o = WindowOriginOnScreen(w);
    RECT s = WindowSizeRect(w);
    *rect = RECT{o.x, o.y, o.x + s.right, o.y + s.bottom};
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    probe.menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
    if (!(style & WS_CHILD) && !(style & WS_POPUP)) probe.style |= WS_CAPTION;
    NonClientMetrics m = NonClientOf(&probe);
    rect->left -= m.frame;
    rect->right += m.frame;
    rect->top -= m.frame + m.caption + m.menuBar;
    rect->bottom += m.frame;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    Window *w = ValidWindow(window);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    Window *w = ValidWindow(window);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from != nullptr) ClientToScreen(from, &a);
    if (to != nullptr) ClientToScreen(to, &b);
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
    if (!IsWindow(window)) return 0;
    return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return BOOL(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

HWND WINAPI GetParent(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
    Window *w = ValidWindow(child);
    if (w == nullptr || w->parent == nullptr) return nullptr;
    Window *p = ValidWindow(parent);
    if (p == nullptr) return nullptr;
    HWND old = w->parent;
    Window *op = WindowFromHandle(old);
    if (op != nullptr) std::erase(op->children, child);
    w->parent = parent;
    p->children.push_back(child);
    InvalidateClient(w, nullptr, true, true);
    return old;
}

HWND WINAPI GetAncestor(HWND window, UINT flags) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    if (flags == GA_PARENT) return w->parent;
    Window *top = TopLevelOf(w);
    if (flags == GA_ROOT) return top->handle;
    while (top->owner != nullptr) top = WindowFromHandle(top->owner);
    return top->handle;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return IsTopLevel(w) ? w->owner : nullptr;
    if (relation == GW_ENABLEDPOPUP) {
        for (HWND t : Table().topLevels) {
            Window *tw = WindowFromHandle(t);
            if (tw->owner == window && IsShown(tw) && !(tw->style & WS_DISABLED)) return t;
        }
        return nullptr;
    }
    // Siblings in z-order, top first.
    std::vector<HWND> siblings;
    if (w->parent != nullptr) {
        siblings = WindowFromHandle(w->parent)->children;
    } else {
        siblings.assign(Table().topLevels.rbegin(), Table().topLevels.rend());
    }
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it + 1 < siblings.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != siblings.begin()) ? *(it - 1) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND window) {
    if (window == nullptr) return Table().topLevels.empty() ? nullptr : Table().topLevels.back();
    return GetWindow(window, GW_CHILD);
}

HWND WINAPI GetDesktopWindow(void) { return nullptr; }

namespace {
bool Matches(Window *w, LPCSTR className, LPCSTR windowName) {
    if (className != nullptr) {
        if (IS_INTRESOURCE(className)) {
            if (w->cls->atom != LOWORD(reinterpret_cast<ULONG_PTR>(className))) return false;
        } else if (strcasecmp(w->cls->name.c_str(), className) != 0) {
            return false;
        }
    }
    return windowName == nullptr || w->text == windowName;
}
}  // namespace

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    auto &tops = Table().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window *w = WindowFromHandle(*it);
        if (w->cls->name == "#32768" && (className == nullptr || IS_INTRESOURCE(className) ||
                                         strcmp(className, "#32768") != 0))
            continue;
        if (Matches(w, className, windowName)) return *it;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    std::vector<HWND> list;
    if (parent == nullptr) {
        list.assign(Table().topLevels.rbegin(), Table().topLevels.rend());
    } else {
        Window *p = ValidWindow(parent);
        if (p == nullptr) return nullptr;
        list = p->children;
    }
    bool started = childAfter == nullptr;
    for (HWND h : list) {
        if (!started) {
            started = h == childAfter;
            continue;
        }
        if (Matches(WindowFromHandle(h), className, windowName)) return h;
    }
    return nullptr;
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> list(Table().topLevels.rbegin(), Table().topLevels.rend());
    for (HWND h : list) {
        if (IsWindow(h) && !proc(h, param)) return FALSE;
    }
    return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window *p = ValidWindow(parent);
    if (p == nullptr) return FALSE;
    std::vector<HWND> list;
    for (HWND c : p->children) CollectTree(c, list);
    for (HWND h : list) {
        if (IsWindow(h) && !proc(h, param)) return FALSE;
    }
    return TRUE;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    Window *p = ValidWindow(parent);
    if (p == nullptr) return nullptr;
    RECT c = ClientRect(p);
    if (!PtInRect(&c, point)) return nullptr;
    for (HWND h : p->children) {
        Window *w = WindowFromHandle(h);
        if (PtInRect(&w->rect, point)) return h;
    }
    return parent;
}

HWND WINAPI WindowFromPoint(POINT point) {
    auto &tops = Table().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window *w = WindowFromHandle(*it);
        if (!IsShown(w)) continue;
        RECT r = w->rect;
        if (!PtInRect(&r, point)) continue;
        // Descend into visible children.
        HWND found = *it;
        for (;;) {
            Window *fw = WindowFromHandle(found);
            POINT local = point;
            ScreenToClient(found, &local);
            HWND next = nullptr;
            for (HWND c : fw->children) {
                Window *cw = WindowFromHandle(c);
                if (IsShown(cw) && PtInRect(&cw->rect, local)) {
                    next = c;
                    break;
                }
            }
            if (next == nullptr) return found;
            found = next;
        }
    }
    return nullptr;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    switch (index) {
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_ID: return w->id;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_USERDATA: return w->userData;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    LONG_PTR old = GetWindowLongPtrA(window, index);
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GWL_STYLE: w->style = DWORD(value); MarkNonClientDirty(w); break;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); MarkNonClientDirty(w); break;
    case GWLP_ID: w->id = value; break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_HWNDPARENT:
        if (IsTopLevel(w)) w->owner = reinterpret_cast<HWND>(value);
        break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
    return old;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    if (index >= 0) {
        Window *w = ValidWindow(window);
        if (w == nullptr) return 0;
        if (size_t(index) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    return LONG(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    if (index >= 0) {
        Window *w = ValidWindow(window);
        if (w == nullptr) return 0;
        if (size_t(index) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    return LONG(SetWindowLongPtrA(window, index, value));
}

DWORD WINAPI GetClassLongA(HWND window, int index) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    switch (index) {
    case GCL_STYLE: return w->cls->style;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

int WINAPI GetDlgCtrlID(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr || w->parent == nullptr) return 0;
    return int(w->id);
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window *d = ValidWindow(dialog);
    if (d == nullptr) return nullptr;
    for (HWND c : d->children) {
        Window *cw = WindowFromHandle(c);
        // Identifiers are 16 bits in templates: -1 and 0xFFFF are the same.
        if (LOWORD(cw->id) == LOWORD(id)) return c;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

}  // extern "C"
