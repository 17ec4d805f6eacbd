// Update regions, WM_PAINT and the device contexts of windows.
#include "core/window.h"
#include "display/backend.h"

namespace w32 {
namespace {

// Holds the one surface shared by screen DCs. Its width stays 0 until OpenScreenDC first needs it.
struct PaintState {
    Surface screen;  // what GetDC(NULL) draws on: nothing shows it
};

PaintState &Painting() {
    static PaintState p;
    return p;
}

// Moves client rectangles by the window's place on the surface plus its non-client inset. With the
// window at (30,40) and a client inset of (2,2), {0,0,10,10} becomes {32,42,42,52}.
ClipRegion ToSurface(const Window *w, const ClipRegion &clientRegion) {
    POINT o = WindowOriginOnSurface(w);
    RECT c = ClientRectInWindow(w);
    ClipRegion out;
    for (RECT r : clientRegion.rects) {
        OffsetRect(&r, o.x + c.left, o.y + c.top);
        out.rects.push_back(r);
    }
    return out;
}

// Children have no surface of their own, so the target borrows the top-level window's and shifts
// the origin to this window's client corner. The clip keeps drawing out of child windows and
// beyond the ancestors' client areas.
DCTarget ClientTarget(Window *w) {
    DCTarget t;
    Window *top = TopLevelOf(w);
    t.surface = top->surface.get();
    POINT o = WindowOriginOnSurface(w);
    RECT c = ClientRectInWindow(w);
    t.origin = POINT{o.x + c.left, o.y + c.top};
    t.clip = VisibleClientOnSurface(w);
    t.window = w->handle;
    t.traced = !w->cls->system;  // the trace is of the program's own drawing
    return t;
}

// The window's update region where it is visible, on its surface.
ClipRegion UpdateClip(const Window *w, const DCTarget &t) {
    ClipRegion update = ToSurface(w, w->update);
    ClipRegion clip;
    for (const RECT &u : update.rects) {
        // Both lists are in surface coordinates here, so each pair can be intersected directly;
        // pairs that don't meet add nothing.
        for (const RECT &v : t.clip.rects) {
            RECT i;
            if (IntersectRect(&i, &u, &v)) clip.rects.push_back(i);
        }
    }
    return clip;
}

}  // namespace

// The flag lives on the top-level window because that is the one that owns the pixels, whichever
// child draws.
void MarkSurfaceDirty(Window *w) {
    Window *top = TopLevelOf(w);
    if (top != nullptr) top->surfaceDirty = true;
}

void MarkNonClientDirty(Window *w) {
    w->nonClientDirty = true;
    MarkSurfaceDirty(w);
}

void InvalidateClient(Window *w, const RECT *rect, bool erase, bool children) {
    RECT client = ClientRect(w);
    RECT r = rect ? *rect : client;
    RECT clipped;
    if (IntersectRect(&clipped, &r, &client)) {
        w->update.rects.push_back(clipped);
        // Past 32 rectangles the list collapses to its bounding box. This keeps it short at the
        // price of repainting some area that was never invalidated.
        if (w->update.rects.size() > 32) w->update.rects = {w->update.Bounds()};
        if (erase) w->eraseNeeded = true;
    }
    if (!children) return;
    // Children are visited even when the window's own part came out empty. Their rectangles are in
    // this window's client coordinates, the same as r.
    for (HWND c : w->children) {
        Window *cw = WindowFromHandle(c);
        RECT cr = cw->rect;
        RECT i;
        if (!IntersectRect(&i, &cr, &r)) continue;
        POINT off = POINT{cw->rect.left, cw->rect.top};
        RECT cc = ClientRectInWindow(cw);
        // Converts to the child's client coordinates. For a child at {10,20,110,70} with a 1 pixel
        // border and r {0,0,50,50}, the overlap {10,20,50,50} becomes {-1,-1,39,29}, and the
        // recursive call clips it to {0,0,39,29}.
        OffsetRect(&i, -off.x - cc.left, -off.y - cc.top);
        cw->nonClientDirty = true;
        InvalidateClient(cw, &i, erase, true);
    }
}

void EraseBackgroundNow(Window *w) {
    if (!w->eraseNeeded || w->update.rects.empty() || !IsWindowVisible(w->handle)) return;
    // Cleared before the message goes out, so an invalidation made by the handler can set it again
    // and a nested call doesn't erase twice. The update region is left alone, so WM_PAINT is still
    // due.
    w->eraseNeeded = false;
    DCTarget t = ClientTarget(w);
    t.clip = UpdateClip(w, t);
    if (t.clip.rects.empty()) return;
    HDC dc = OpenDC(t);
    MarkSurfaceDirty(w);
    SendMessageA(w->handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    CloseDC(dc);
}

HDC OpenScreenDC() {
    // The surface is sized on first use only; later screen DCs share it along with whatever was
    // drawn there before.
    if (Painting().screen.width == 0) {
        SIZE s = ScreenSize();
        Painting().screen.Resize(s.cx, s.cy, 0x008080);
    }
    DCTarget t;
    t.surface = &Painting().screen;
    t.clip.rects.push_back(RECT{0, 0, Painting().screen.width, Painting().screen.height});
    return OpenDC(t);
}

}  // namespace w32

using namespace w32;

extern "C" {

BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase) {
    if (window == nullptr) {
        // AllWindows already lists the children, so the recursion into children is turned off
        // here.
        for (HWND h : AllWindows()) InvalidateClient(WindowFromHandle(h), nullptr, erase, false);
        return TRUE;
    }
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    InvalidateClient(w, rect, erase != FALSE, false);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT *rect) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    if (rect == nullptr) {
        w->update.rects.clear();
        w->eraseNeeded = false;
    } else {
        RegionSubtract(w->update, *rect);
        // The erase stays due while any part of the update region remains.
        if (w->update.rects.empty()) w->eraseNeeded = false;
    }
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    // The bounds are taken before WM_ERASEBKGND is sent, since the handler may change the region
    // or destroy the window.
    RECT b = w->update.rects.empty() ? RECT{0, 0, 0, 0} : w->update.Bounds();
    if (rect != nullptr) *rect = b;
    if (erase && w->eraseNeeded && !w->update.rects.empty()) {
        HDC dc = GetDC(window);
        SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
        // The window is looked up again because the handler may have destroyed it, which would
        // leave w dangling.
        if ((w = WindowFromHandle(window)) != nullptr) w->eraseNeeded = false;
    }
    return !IsRectEmpty(&b);
}

BOOL WINAPI RedrawWindow(HWND window, const RECT *rect, HRGN region, UINT flags) {
    (void)region;
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateClient(w, rect, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(window, rect);
    if (flags & RDW_FRAME) MarkNonClientDirty(w);
    // Comes last so that WM_PAINT sees the region and frame flags set above. The handler may
    // destroy the window, so w must not be used after this.
    if (flags & RDW_UPDATENOW) UpdateWindow(window);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    // WM_PAINT is sent straight to the procedure, and only when something is waiting to be
    // painted. With nothing to do the call still succeeds.
    if (!w->update.rects.empty() && IsWindowVisible(window) && !IsMinimized(TopLevelOf(w)))
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window *w = ValidWindow(window);
    if (w == nullptr || paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    DCTarget t = ClientTarget(w);
    // The DC draws only where the update region and the visible area meet.
    ClipRegion clip = UpdateClip(w, t);
    t.clip = clip;
    // rcPaint is one box in client coordinates and can cover more than the clip: {0,0,10,10} and
    // {50,50,60,60} give {0,0,60,60}, while drawing stays within the two.
    RECT bounds = w->update.rects.empty() ? RECT{0, 0, 0, 0} : w->update.Bounds();
    bool erase = w->eraseNeeded;
    // The region is emptied after the clip and bounds are taken from it, but before WM_ERASEBKGND,
    // so whatever the handler invalidates is kept for another paint.
    w->update.rects.clear();
    w->eraseNeeded = false;
    HDC dc = OpenDC(t);
    MarkSurfaceDirty(w);
    paint->hdc = dc;
    paint->rcPaint = bounds;
    paint->fErase = TRUE;
    if (erase && !clip.rects.empty()) {
        // A nonzero answer means the handler erased the background, so fErase tells the program
        // that nothing is left to erase.
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    } else if (!erase) {
        paint->fErase = FALSE;
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint) {
    (void)window;
    if (paint == nullptr) return FALSE;
    // BeginPaint has already validated the window, so only the DC is left to close.
    CloseDC(paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND window) {
    if (window == nullptr) return OpenScreenDC();
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    // Marked when the DC is handed out, because the drawing through it comes later.
    MarkSurfaceDirty(w);
    return OpenDC(ClientTarget(w));
}

HDC WINAPI GetWindowDC(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    DCTarget t;
    Window *top = TopLevelOf(w);
    t.surface = top->surface.get();
    // The origin is the window's own corner, not the client's, so (0,0) lies on the frame.
    t.origin = WindowOriginOnSurface(w);
    RECT r = WindowSizeRect(w);
    OffsetRect(&r, t.origin.x, t.origin.y);
    t.clip.rects.push_back(r);
    t.clip.IntersectWith(RECT{0, 0, t.surface->width, t.surface->height});
    t.window = window;
    MarkSurfaceDirty(w);
    return OpenDC(t);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    (void)window;
    if (TargetOfDC(dc) == nullptr) return 0;
    CloseDC(dc);
    return 1;
}

}
