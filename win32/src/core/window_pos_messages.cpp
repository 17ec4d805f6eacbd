// The messages around a change of a window's place, size or visibility:
// WM_WINDOWPOSCHANGING before it, whose answer may still change the new
// rectangle, and WM_WINDOWPOSCHANGED after it, from which DefWindowProcA
// sends WM_MOVE and WM_SIZE.
#include <algorithm>

#include "core/window.h"

namespace w32 {

bool SendPosChanging(Window *w, RECT *rect, UINT *flags) {
    HWND h = w->handle;
    WINDOWPOS pos{};
    pos.hwnd = h;
    pos.x = rect->left;
    pos.y = rect->top;
    pos.cx = rect->right - rect->left;
    pos.cy = rect->bottom - rect->top;
    pos.flags = *flags;
    SendMessageA(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!IsWindow(h)) return false;
    if (!(pos.flags & SWP_NOMOVE)) OffsetRect(rect, pos.x - rect->left, pos.y - rect->top);
    if (!(pos.flags & SWP_NOSIZE)) {
        rect->right = rect->left + std::max(0, pos.cx);
        rect->bottom = rect->top + std::max(0, pos.cy);
    }
    *flags = pos.flags;
    return true;
}

void SendPosChanged(Window *w, UINT flags) {
    WINDOWPOS pos{};
    pos.hwnd = w->handle;
    pos.x = w->rect.left;
    pos.y = w->rect.top;
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
    pos.flags = flags;
    SendMessageA(w->handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

}  // namespace w32
