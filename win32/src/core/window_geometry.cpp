// A window's geometry: its non-client metrics, client and screen
// rectangles, the caption's parts, the visible client area on its surface,
// and the calls that map between them.
//
// Index:
//   non-client metrics  from GetSystemMetrics
//   rectangles          window, client, caption, menu bar, caption buttons
//   visible area        VisibleClientOnSurface, RegionSubtract
//   GetClientRect / GetWindowRect / AdjustWindowRectEx / mapping points
#include "core/window.h"

namespace w32 {

// Every frame is as wide at the sides as it is high at the top and bottom
// (SM_CXFRAME and SM_CYFRAME are one size, and so on), so one number holds it.
NonClientMetrics NonClientOf(const Window *w) {
    NonClientMetrics m;
    if (IsTopLevel(w)) {
        // A top-level window takes the first frame that matches, from thickest to thinnest; the
        // widths are not added together.
        if (w->style & WS_THICKFRAME)
            m.frame = GetSystemMetrics(SM_CXFRAME);
        else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
            m.frame = GetSystemMetrics(SM_CXDLGFRAME);
        else if (w->style & WS_BORDER)
            m.frame = GetSystemMetrics(SM_CXBORDER);
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set. Testing for
        // either one would give a caption to a window that has only a border.
        if ((w->style & WS_CAPTION) == WS_CAPTION) m.caption = GetSystemMetrics(SM_CYCAPTION);
        if (w->menu != nullptr && !IsMinimized(w)) m.menuBar = GetSystemMetrics(SM_CYMENU);
    } else {
        // A child's border and client edge do add up: 1 and 2 give a frame of 3.
        if (w->style & WS_BORDER) m.frame += GetSystemMetrics(SM_CXBORDER);
        if (w->exStyle & WS_EX_CLIENTEDGE) m.frame += GetSystemMetrics(SM_CXEDGE);
        if ((w->style & WS_CAPTION) == WS_CAPTION) m.caption = GetSystemMetrics(SM_CYCAPTION);
    }
    return m;
}

RECT WindowSizeRect(const Window *w) { return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}; }

// Takes the frame off all four sides and the caption and menu bar off the top. A 200x100 top-level
// window with a thick frame, caption and menu bar gets {4,42,196,96}, since 4 + 19 + 19 = 42. A
// minimized window has an empty client area.
RECT ClientRectInWindow(const Window *w) {
    RECT r = WindowSizeRect(w);
    if (IsMinimized(w)) return RECT{0, 0, 0, 0};
    NonClientMetrics m = NonClientOf(w);
    r.left += m.frame;
    r.right -= m.frame;
    r.top += m.frame + m.caption + m.menuBar;
    r.bottom -= m.frame;
    // A window smaller than its non-client parts gets an empty client area rather than an inverted
    // one. At 20 high with frame 4 and caption 19, top is 23 and bottom 16, so bottom becomes 23.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

RECT ClientRect(const Window *w) {
    RECT c = ClientRectInWindow(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// Climbs the tree together with ClientOriginOnScreen: a child's rect is relative to its parent's
// client area, so each level adds the parent's non-client inset. The climb ends at a top-level
// window, whose rect is already in screen coordinates.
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

POINT ClientOriginInParent(const Window *w) {
    if (IsTopLevel(w)) return ClientOriginOnScreen(w);
    RECT c = ClientRectInWindow(w);
    return POINT{w->rect.left + c.left, w->rect.top + c.top};
}

// The same climb as for the screen, but it ends at (0,0) because the surface starts at the
// top-level window's corner. A child at (10,20) in a top-level window whose client area starts at
// (4,23) lands at (14,43).
POINT WindowOriginOnSurface(const Window *w) {
    if (IsTopLevel(w)) return POINT{0, 0};
    const Window *parent = WindowFromHandle(w->parent);
    POINT p = WindowOriginOnSurface(parent);
    RECT c = ClientRectInWindow(parent);
    return POINT{p.x + c.left + w->rect.left, p.y + c.top + w->rect.top};
}

// For a window 200 wide with frame 4 and caption 19 this is {4,4,196,22}. Without a caption the
// height comes out as -1, which CloseBoxRect turns away.
RECT CaptionRect(const Window *w) {
    NonClientMetrics m = NonClientOf(w);
    RECT r = WindowSizeRect(w);
    // The caption's last row is the frame's line between it and the menu bar.
    return RECT{m.frame, m.frame, r.right - m.frame, m.frame + m.caption - 1};
}

// With no menu bar the rectangle has zero height.
RECT MenuBarRect(const Window *w) {
    NonClientMetrics m = NonClientOf(w);
    RECT r = WindowSizeRect(w);
    int top = m.frame + m.caption;
    return RECT{m.frame, top, r.right - m.frame, top + m.menuBar};
}

// The caption buttons take SM_CXSIZE each along the caption: a button
// 2 pixels narrower than that and its gap of 2.  The close button stands
// 2 pixels in from the caption's edges, the maximise button a gap to its
// left and the minimise button right against that.
namespace {

constexpr int kCaptionButtonGap = 2;

int CaptionButtonWidth() { return GetSystemMetrics(SM_CXSIZE) - kCaptionButtonGap; }

}  // namespace

RECT CloseBoxRect(const Window *w) {
    RECT c = CaptionRect(w);
    // The caption must be at least 4 high to hold the 2 pixel margins above and below the button.
    if (!(w->style & WS_SYSMENU) || c.bottom - c.top < 4) return RECT{0, 0, 0, 0};
    int right = c.right - kCaptionButtonGap;
    // With the caption at {4,4,196,22} the button is {178,6,194,20}: 18 - 2 = 16 wide.
    return RECT{right - CaptionButtonWidth(), c.top + kCaptionButtonGap, right, c.bottom - kCaptionButtonGap};
}

// Placed from the close button, so it is empty whenever that is. A close button at {178,6,194,20}
// puts this one at {160,6,176,20}.
RECT MaxBoxRect(const Window *w) {
    RECT close = CloseBoxRect(w);
    if (!(w->style & WS_MAXIMIZEBOX) || IsRectEmpty(&close)) return RECT{0, 0, 0, 0};
    int right = close.left - kCaptionButtonGap;
    return RECT{right - CaptionButtonWidth(), close.top, right, close.bottom};
}

RECT MinBoxRect(const Window *w) {
    RECT max = MaxBoxRect(w);
    if (!(w->style & WS_MINIMIZEBOX) || IsRectEmpty(&max)) return RECT{0, 0, 0, 0};
    // No gap here: the right edge is the maximise button's left, so {160,6,176,20} gives
    // {144,6,160,20}.
    return RECT{max.left - CaptionButtonWidth(), max.top, max.left, max.bottom};
}

ClipRegion VisibleClientOnSurface(const Window *w) {
    ClipRegion region;
    const Window *top = w;
    while (top->parent != nullptr) top = WindowFromHandle(top->parent);
    if (top->surface == nullptr) return region;
    // One hidden or minimized window anywhere up the chain, this one included, leaves nothing
    // visible.
    for (const Window *a = w; a != nullptr; a = a->parent ? WindowFromHandle(a->parent) : nullptr) {
        if (!IsShown(a) || IsMinimized(a)) return region;
    }
    POINT o = WindowOriginOnSurface(w);
    RECT c = ClientRectInWindow(w);
    OffsetRect(&c, o.x, o.y);
    region.rects.push_back(c);
    // The clip has to be narrowed by every ancestor, because a child may reach past its parent's
    // client area, and the parent past its own parent's.
    for (const Window *a = w->parent ? WindowFromHandle(w->parent) : nullptr; a != nullptr;
         a = a->parent ? WindowFromHandle(a->parent) : nullptr) {
        POINT ao = WindowOriginOnSurface(a);
        RECT ac = ClientRectInWindow(a);
        OffsetRect(&ac, ao.x, ao.y);
        region.IntersectWith(ac);
    }
    // A window can be larger than its surface, and the clip must not reach pixels that aren't
    // there.
    region.IntersectWith(RECT{0, 0, top->surface->width, top->surface->height});
    // Shown children are cut out with their whole window rectangle, frame included. Grandchildren
    // need no step of their own, as their visible area lies within their parent's.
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

// Splits each rectangle that r touches into up to four pieces around the hole. Taking
// {20,30,60,70} from {0,0,100,100} leaves {0,0,100,30} above, {0,70,100,100} below, {0,30,20,70}
// left and {60,30,100,70} right. A rectangle wholly covered by r leaves none.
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
        // The side pieces span only the height of the hole, so they don't overlap the full-width
        // pieces above and below.
        if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
        if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
    }
    region.rects = std::move(out);
}

}  // namespace w32

using namespace w32;

extern "C" {

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window *w = ValidWindow(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = ClientRect(w);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    Window *w = ValidWindow(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    // A child's rect is relative to its parent, so the screen position comes from the climb and
    // only the size from the window itself.
    POINT o = WindowOriginOnScreen(w);
    RECT s = WindowSizeRect(w);
    *rect = RECT{o.x, o.y, o.x + s.right, o.y + s.bottom};
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    // A throwaway window carries the styles, so the sizes come from the same NonClientOf that
    // measures real windows.
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    // NonClientOf only compares the menu with null, so any non-null value will do; this one is
    // never used as a handle.
    probe.menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
    // A window that is neither child nor popup is overlapped, and such windows have a caption even
    // when the style doesn't ask for one.
    if (!(style & WS_CHILD) && !(style & WS_POPUP)) probe.style |= WS_CAPTION;
    NonClientMetrics m = NonClientOf(&probe);
    // The reverse of ClientRectInWindow. With frame 4, caption 19 and menu bar 19, {0,0,192,54}
    // grows to {-4,-42,196,58}, which is 200x100.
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
    // A null handle stands for the screen, whose origin stays at (0,0).
    POINT a{0, 0}, b{0, 0};
    if (from != nullptr) ClientToScreen(from, &a);
    if (to != nullptr) ClientToScreen(to, &b);
    // One offset serves all the points. From a client origin of (100,100) to one of (30,40) it is
    // (70,60), so (5,5) becomes (75,65).
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The horizontal shift goes in the low word and the vertical in the high word, each cut to 16
    // bits.
    return MAKELONG(dx, dy);
}

}  // extern "C"
