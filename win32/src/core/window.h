// The layer's window objects: classes, windows and their geometry.
//
// Index (and the files that hold each part):
//   WindowClass       a registered class                          class.cpp
//   Window            one window: tree links, geometry, state, extra bytes
//   lookup helpers    handle <-> object, class by name, the tree  window.cpp,
//                                                                 window_tree.cpp
//   geometry helpers  non-client metrics, client rectangle,       window_geometry.cpp
//                     screen offsets
//   helpers used across the core: painting (paint.cpp), the non-client
//   area (nonclient.cpp), placement and showing (window_placement.cpp),
//   the WM_WINDOWPOS* messages (window_pos.cpp)
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/surface.h"

namespace w32 {

struct WindowClass {
    ATOM atom = 0;
    std::string name;      // as registered; compared without case
    bool system = false;   // the layer's own classes, found for any instance
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;  // empty: none
    bool menuIsOrdinal = false;
    WORD menuOrdinal = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass *cls = nullptr;
    WNDPROC proc = nullptr;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;           // child: control identifier
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;  // cbWndExtra bytes

    HWND parent = nullptr;     // children only
    HWND owner = nullptr;      // top-level windows only
    std::vector<HWND> children;  // z-order: first is the top

    RECT rect{};               // child: parent client coords; top-level: screen
    RECT normalRect{};         // top-level: the rect to restore to
    bool restoreToMaximized = false;  // minimized from the maximized state
    bool destroying = false;
    bool createdSizeSent = false;

    HMENU menu = nullptr;      // top-level: menu bar
    HMENU systemMenu = nullptr;  // the window menu, made when first asked for

    // Painting.
    ClipRegion update;         // client coordinates
    bool eraseNeeded = false;
    bool nonClientDirty = true;

    // Top-level windows own the surface that they and their children draw on.
    std::unique_ptr<Surface> surface;
    bool surfaceDirty = true;
    void *native = nullptr;    // the display back-end's own window, if any
};

// ---- lookup ---------------------------------------------------------------
// Windows looked up lately, each in the slot of its handle: messages come
// in runs to a few windows (a list filled with 200,000 names is 200,000
// sends to a combobox, each passed on to its list), and handles are
// handed out in steps of 4, so windows made one after another keep
// slots of their own.  An empty slot answers the null handle.
struct WindowLookup {
    uintptr_t key = 0;
    Window *window = nullptr;
};
constexpr size_t kLookupSlots = 16;
extern WindowLookup recentLookups[kLookupSlots];
inline WindowLookup &LookupSlot(uintptr_t key) { return recentLookups[(key >> 2) % kLookupSlots]; }
Window *LookUpWindow(HWND hwnd);               // in the table, remembered; null when not a window

inline Window *WindowFromHandle(HWND hwnd) {   // null when not a window
    const uintptr_t key = reinterpret_cast<uintptr_t>(hwnd);
    const WindowLookup &slot = LookupSlot(key);
    if (slot.key == key) return slot.window;
    return LookUpWindow(hwnd);
}
inline Window *ValidWindow(HWND hwnd) {        // as above, sets ERROR_INVALID_WINDOW_HANDLE
    Window *w = WindowFromHandle(hwnd);
    if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}
WindowClass *FindClass(LPCSTR nameOrAtom, HINSTANCE instance);
std::vector<HWND> &TopLevelWindows();          // z-order: back first, front last
std::vector<HWND> AllWindows();                // every window, tree order
bool IsTopLevel(const Window *w);
Window *TopLevelOf(Window *w);
// The window that keeps a disabled `owner` disabled: the frontmost shown,
// enabled window that `owner` owns, directly or through other windows.
HWND EnabledOwnedWindow(HWND owner);

// ---- geometry -------------------------------------------------------------
struct NonClientMetrics {
    int frame = 0;       // border thickness on every side
    int caption = 0;     // caption height (below the top frame)
    int menuBar = 0;     // menu bar height (below the caption)
};
NonClientMetrics NonClientOf(const Window *w);
RECT WindowSizeRect(const Window *w);          // 0,0,width,height
RECT ClientRectInWindow(const Window *w);      // client area in window coords
RECT ClientRect(const Window *w);              // 0,0,cw,ch
POINT ClientOriginOnScreen(const Window *w);
POINT WindowOriginOnScreen(const Window *w);
POINT WindowOriginOnSurface(const Window *w);  // within its top-level's surface
RECT CaptionRect(const Window *w);             // window coords
RECT MenuBarRect(const Window *w);             // window coords
RECT CloseBoxRect(const Window *w);            // window coords
RECT MinBoxRect(const Window *w);
RECT MaxBoxRect(const Window *w);
// The window's visible client area on its top-level surface, clipped by
// its ancestors and with its visible children cut out.
ClipRegion VisibleClientOnSurface(const Window *w);

inline bool IsShown(const Window *w) { return (w->style & WS_VISIBLE) != 0; }
inline bool IsMinimized(const Window *w) { return (w->style & WS_MINIMIZE) != 0; }

// ---- helpers used across the core --------------------------------------------
void MarkNonClientDirty(Window *w);
void MarkSurfaceDirty(Window *w);
void InvalidateClient(Window *w, const RECT *rect, bool erase, bool children);
void PaintNonClient(Window *w);                 // draws frame, caption, menu bar
void EnsureNonClientPainted();                  // for every visible top-level window
void ResizeWindowTo(Window *w, const RECT &newRect, bool sendSize);
// WM_WINDOWPOSCHANGING with the rectangle and SWP_ flags to come; the
// procedure's answer may change both.  False when the window went away.
bool SendPosChanging(Window *w, RECT *rect, UINT *flags);
// WM_WINDOWPOSCHANGED with the window's rectangle as it now is.
void SendPosChanged(Window *w, UINT flags);
// The client area's origin as WM_MOVE reports it: on the screen for a
// top-level window, in its parent's client area for a child.
POINT ClientOriginInParent(const Window *w);
// Sends WM_ERASEBKGND now for the window's update region, when it is due.
void EraseBackgroundNow(Window *w);
// The caption's icon that opens the window menu, in window coordinates;
// empty when the window has none.
RECT SysMenuIconRect(const Window *w);
// The rectangle a window gets when SetWindowPos, MoveWindow or the desktop
// asks for x, y, cx, cy: held to Windows' coordinate range, to the track
// sizes of WM_GETMINMAXINFO (sent to the window) and to what its surface
// can hold.  The window may be gone when it returns.
RECT PlacementWithinLimits(Window *w, long long x, long long y, long long cx, long long cy);
// The rectangle CreateWindowExA gives a new window of `style` for x, y,
// cx, cy (CW_USEDEFAULT already settled): held as SetWindowPos holds it,
// to the default track sizes.
RECT CreationPlacement(DWORD style, long long x, long long y, long long cx, long long cy);
// Hides a visible window: WM_SHOWWINDOW when `announce`, then
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED with SWP_HIDEWINDOW and
// `extraFlags`; DestroyWindow hides top-level windows without
// WM_SHOWWINDOW.  False when the window went away.
bool MakeHidden(Window *w, bool announce, UINT extraFlags);
void ActivateWindow(HWND hwnd);
HWND ActiveWindowHandle();
void DestroyAllWindows();
void ResetClasses();
void RegisterSystemClasses();
ATOM RegisterClassInternal(const WNDCLASSA *wc, bool system);

void RegionSubtract(ClipRegion &region, const RECT &r);

}  // namespace w32
