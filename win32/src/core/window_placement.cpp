// Showing and placement: the limits every new rectangle is held to,
// resizing with the update regions it leaves, minimising, maximising,
// restoring, showing and hiding.
//
// Index:
//   limits of placement   PlacementWithinLimits, CreationPlacement
//   resizing              ResizeWindowTo
//   showing and hiding    MakeShown, MakeHidden, the next window to activate
//   ShowWindow / MoveWindow / SetWindowPos / BringWindowToTop / show states
#include <algorithm>

#include "core/desktop.h"
#include "core/window.h"
#include "display/backend.h"

namespace w32 {

// ---- limits of placement ----------------------------------------------------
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

RECT CreationPlacement(DWORD style, long long x, long long y, long long cx, long long cy) {
    MINMAXINFO track = DefaultMinMaxInfo();
    return FitPlacement(style, TracksSize(style) ? &track : nullptr, x, y, cx, cy);
}

// ---- resizing ---------------------------------------------------------------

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

// ---- showing and hiding -----------------------------------------------------

namespace {

RECT MinimizedRect(const Window *w) {
    SIZE screen = ScreenSize();
    int index = 0;
    for (HWND t : TopLevelWindows()) {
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
    auto &tops = TopLevelWindows();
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

}  // namespace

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

}  // namespace w32

using namespace w32;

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
        auto &tops = TopLevelWindows();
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

BOOL WINAPI IsWindowVisible(HWND window) {
    Window *w = WindowFromHandle(window);
    for (; w != nullptr; w = w->parent ? WindowFromHandle(w->parent) : nullptr) {
        if (!IsShown(w)) return FALSE;
    }
    return window != nullptr && IsWindow(window);
}

BOOL WINAPI IsIconic(HWND window) {
    Window *w = WindowFromHandle(window);
    return w != nullptr && IsMinimized(w);
}

BOOL WINAPI IsZoomed(HWND window) {
    Window *w = WindowFromHandle(window);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

}  // extern "C"
