// Drawing the non-client area: frames, captions, caption buttons and the
// menu bar.  Colours come from the system-colour table.
#include <algorithm>

#include "core/menubar.h"
#include "core/window.h"

namespace w32 {
namespace {

// Horizontal and vertical lines as one-pixel fills with the system-colour
// brushes, which live as long as the process.
void Line(HDC dc, int x1, int y1, int x2, int y2, int color) {
    // The end point is left out, as with LineTo: from (3, 5) to (9, 5) fills columns 3 to 8. When
    // both points are the same, the extra 1 still gives a single pixel. Anything not horizontal is
    // treated as vertical and uses x1 alone.
    RECT r;
    if (y1 == y2)
        r = RECT{std::min(x1, x2), y1, std::max(x1, x2) + (x1 == x2 ? 1 : 0), y1 + 1};
    else
        r = RECT{x1, std::min(y1, y2), x1 + 1, std::max(y1, y2)};
    FillRect(dc, &r, GetSysColorBrush(color));
}

void CaptionButton(HDC dc, RECT r, int glyph) {
    // A button the window lacks comes as an empty rectangle, so PaintNonClient can pass all three
    // without asking which exist.
    if (IsRectEmpty(&r)) return;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    // The centre is moved up and left by one because the glyphs reach further right and down. In a
    // button from 0 to 16, cx is 7, and the X covers columns 4 to 11 with four free on each side.
    int cx = (r.left + r.right) / 2 - 1, cy = (r.top + r.bottom) / 2 - 1;
    switch (glyph) {
    case 0:  // close: an X
        // Each step sets two neighbouring pixels on both diagonals, so the strokes are two pixels
        // thick and seven rows high.
        for (int d = -3; d <= 3; ++d) {
            SetPixel(dc, cx + d, cy + d, 0);
            SetPixel(dc, cx + d + 1, cy + d, 0);
            SetPixel(dc, cx + d, cy - d, 0);
            SetPixel(dc, cx + d + 1, cy - d, 0);
        }
        break;
    case 1:  // maximise: a box
    {
        RECT b{cx - 4, cy - 4, cx + 5, cy + 4};
        FrameRect(dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // A second row under the top edge thickens it into a small title bar.
        Line(dc, b.left, b.top + 1, b.right, b.top + 1, COLOR_BTNTEXT);
        break;
    }
    case 2:  // restore: two boxes
    {
        // Both boxes are 7 by 6; the second sits 3 pixels further right and 3 higher.
        RECT b{cx - 4, cy - 1, cx + 3, cy + 5};
        FrameRect(dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT c{cx - 1, cy - 4, cx + 6, cy + 2};
        FrameRect(dc, &c, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        break;
    }
    default:  // minimise: a bar
        Line(dc, cx - 3, cy + 4, cx + 4, cy + 4, COLOR_BTNTEXT);
        Line(dc, cx - 3, cy + 3, cx + 4, cy + 3, COLOR_BTNTEXT);
        break;
    }
}

}  // namespace

// An empty rectangle means no icon, and PaintNonClient then starts the title nearer the left edge.
// Child windows, windows without a system menu or caption, and windows with a dialog frame have
// none.
RECT SysMenuIconRect(const Window *w) {
    if (!IsTopLevel(w) || !(w->style & WS_SYSMENU) || (w->exStyle & WS_EX_DLGMODALFRAME)) return RECT{0, 0, 0, 0};
    if (NonClientOf(w).caption == 0) return RECT{0, 0, 0, 0};
    RECT cap = CaptionRect(w);
    return RECT{cap.left + 2, cap.top + 3, cap.left + 16, cap.top + 15};
}

void PaintNonClient(Window *w) {
    // Cleared before the early returns, so a window without any non-client area is not tried again
    // at every pass.
    w->nonClientDirty = false;
    NonClientMetrics m = NonClientOf(w);
    if (m.frame == 0 && m.caption == 0 && m.menuBar == 0) return;
    HDC dc = GetWindowDC(w->handle);
    if (dc == nullptr) return;
    // Keep the client area out of it.
    RECT client = ClientRectInWindow(w);
    // This must come before any drawing: the frame branch below fills the whole window rectangle
    // and would otherwise wipe out the client's pixels.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    RECT all = WindowSizeRect(w);
    bool child = !IsTopLevel(w);
    if (child) {
        // With both styles the black line goes outermost and the sunken edge one pixel inside it;
        // the branches below draw whichever one is present alone.
        if ((w->exStyle & WS_EX_CLIENTEDGE) && (w->style & WS_BORDER)) {
            FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            RECT in = all;
            InflateRect(&in, -1, -1);
            DrawEdge(dc, &in, EDGE_SUNKEN, BF_RECT);
        } else if (w->exStyle & WS_EX_CLIENTEDGE) {
            DrawEdge(dc, &all, EDGE_SUNKEN, BF_RECT);
        } else if (w->style & WS_BORDER) {
            FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    } else if (m.frame == 1) {
        FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else if (m.frame > 1) {
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    }
    if (m.caption > 0) {
        RECT cap = CaptionRect(w);
        bool active = ActiveWindowHandle() == w->handle;
        FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        int textLeft = cap.left + 4;
        if (RECT icon = SysMenuIconRect(w); !IsRectEmpty(&icon)) {
            // The caption's small application icon: a little window.
            FillRect(dc, &icon, GetSysColorBrush(COLOR_WINDOW));
            FrameRect(dc, &icon, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            RECT bar{icon.left + 1, icon.top + 1, icon.right - 1, icon.top + 4};
            FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
            textLeft = icon.right + 4;
        }
        // The title ends before the leftmost caption button there is.
        RECT close = CloseBoxRect(w);
        RECT minimise = MinBoxRect(w);
        // A left edge of 0 is read as an absent button. The title then stops 2 pixels short of the
        // chosen edge: with the minimise box at 200 it ends at 198.
        LONG end = minimise.left > 0 ? minimise.left : close.left > 0 ? close.left : cap.right;
        RECT text{textLeft, cap.top, end - 2, cap.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // DT_NOPREFIX shows an & in the title as it is, and a title too long for the space ends in
        // an ellipsis.
        DrawTextA(dc, w->text.c_str(), int(w->text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        CaptionButton(dc, close, 0);
        // A maximised window shows the two-box restore glyph in place of the single box.
        CaptionButton(dc, MaxBoxRect(w), IsZoomed(w->handle) ? 2 : 1);
        CaptionButton(dc, MinBoxRect(w), 3);
    }
    // The bar is drawn through the same window DC, so DrawMenuBarInto works in window coordinates
    // with the client area still clipped out.
    if (m.menuBar > 0) DrawMenuBarInto(w, dc);
    ReleaseDC(w->handle, dc);
}

void EnsureNonClientPainted() {
    for (HWND h : AllWindows()) {
        Window *w = WindowFromHandle(h);
        // A hidden window keeps its mark, so its frame is painted on the first call after it
        // becomes visible.
        if (w->nonClientDirty && IsWindowVisible(h)) PaintNonClient(w);
    }
}

}  // namespace w32
