// Helpers the controls share.
#include "controls/control.h"

#include <strings.h>

#include <algorithm>

#include "dialog/dialog.h"
#include "gdi/objects.h"

namespace w32 {

// Gives the controls their common dealings with the parent window, their text and font handling,
// and the drawing of lines and an inner scroll bar. Messages to the parent are sent, not posted,
// so the parent has handled them before the control goes on. For the scroll bar, ScrollBarOf turns
// line counts into rectangles in client coordinates, and painting, hit testing and dragging all
// work from those. The pens DrawLine keeps are the state held here between calls.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

void ReportFocus(HWND control) {
    HWND parent = GetParent(control);
    if (parent != nullptr) SendMessageA(parent, kControlTookFocus, 0, reinterpret_cast<LPARAM>(control));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage) {
    HWND parent = GetParent(control);
    LRESULT r = 0;
    if (parent != nullptr)
        r = SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    // Reached without a parent, or when the parent answers zero: the default procedure then
    // supplies the brush.
    if (r == 0) r = DefWindowProcA(control, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(r);
}

// Returns the object that was selected before, which the caller selects back when done.
HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
    return SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

HGDIOBJ PaintEditFace(HWND edit, HDC dc, HFONT font) {
    RECT client;
    GetClientRect(edit, &client);
    bool enabled = IsWindowEnabled(edit);
    bool readOnly = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
    HBRUSH brush = ParentBrush(edit, dc, (!enabled || readOnly) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectControlFont(dc, font);
    // Comes after ParentBrush, because the parent may set the DC's text colour while answering;
    // grey set earlier could be overwritten.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    return oldFont;
}

std::string TextOf(HWND control) {
    int n = GetWindowTextLengthA(control);
    // One byte more than the length, for the terminator GetWindowTextA writes; the resize to the
    // count copied drops it again.
    std::string text(size_t(n) + 1, '\0');
    int got = GetWindowTextA(control, text.data(), n + 1);
    text.resize(size_t(got));
    return text;
}

bool HasClass(HWND window, const char *name) {
    char cls[32];
    return window != nullptr && GetClassNameA(window, cls, sizeof cls) > 0 && strcasecmp(cls, name) == 0;
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, int colorIndex) {
    // Permanent pens, so that a reset of the GDI objects leaves them valid.
    static HGDIOBJ pens[32] = {};
    // A colour's pen is made on its first use and reused afterwards; colorIndex must lie between 0
    // and 31.
    if (pens[colorIndex] == nullptr) {
        GdiObject pen;
        pen.type = OBJ_PEN;
        pen.style = PS_SOLID;
        pen.color = GetSysColor(colorIndex);
        pens[colorIndex] = AddPermanentObject(pen);
    }
    HGDIOBJ old = SelectObject(dc, pens[colorIndex]);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

void DrawFocusFrame(HDC dc, RECT r) { DrawFocusRect(dc, &r); }

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// With a bar 16 wide, a client height of 100, 50 lines, 10 rows, top 20 and maxTop 40, the track
// runs from 16 to 84, the thumb is 68 * 10 / 50 = 13 high, and it starts 55 * 20 / 40 = 27 below
// the track's top, at 43.
ScrollBarParts ScrollBarOf(HWND control, int count, int rows, int top, int maxTop) {
    RECT c;
    GetClientRect(control, &c);
    int w = ScrollBarWidth();
    ScrollBarParts p{};
    int left = c.right - w;
    // In a control lower than two full arrows each takes half the height, so they don't overlap.
    int arrow = std::min(w, int(c.bottom) / 2);
    p.up = RECT{left, 0, c.right, arrow};
    p.down = RECT{left, c.bottom - arrow, c.right, c.bottom};
    p.track = RECT{left, arrow, c.right, c.bottom - arrow};
    int trackHeight = p.track.bottom - p.track.top;
    // Keeps the division below from dividing by zero when there are no lines.
    count = std::max(1, count);
    // The thumb is at least 8 pixels high, unless the track itself is shorter.
    int thumbHeight = std::min(trackHeight, std::max(8, trackHeight * std::min(rows, count) / count));
    int y = maxTop > 0 ? int((long long)(trackHeight - thumbHeight) * top / maxTop) : 0;
    p.thumb = RECT{left, p.track.top + y, c.right, p.track.top + y + thumbHeight};
    return p;
}

namespace {

void DrawArrow(HDC dc, RECT r, bool up, bool enabled) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Four rows, 1, 3, 5 and 7 pixels wide since LineTo leaves out the end point, widening
    // downwards for up and upwards for down.
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        DrawLine(dc, cx - i, y, cx + i + 1, y, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
}

}  // namespace

void PaintScrollBar(HDC dc, const ScrollBarParts &bar, bool arrowsEnabled, bool thumbShown) {
    FillRect(dc, &bar.track, GetSysColorBrush(COLOR_SCROLLBAR));
    DrawArrow(dc, bar.up, true, arrowsEnabled);
    DrawArrow(dc, bar.down, false, arrowsEnabled);
    if (thumbShown) {
        RECT thumb = bar.thumb;
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
}

int ScrollBarHit(const ScrollBarParts &bar, POINT pt) {
    if (PtInRect(&bar.up, pt)) return SB_LINEUP;
    if (PtInRect(&bar.down, pt)) return SB_LINEDOWN;
    if (PtInRect(&bar.thumb, pt)) return SB_THUMBTRACK;
    // Whatever missed the arrows and the thumb is judged by height alone.
    return pt.y < bar.thumb.top ? SB_PAGEUP : SB_PAGEDOWN;
}

int DraggedTop(const ScrollBarParts &bar, int y, int dragOffset, int maxTop) {
    int span = (bar.track.bottom - bar.track.top) - (bar.thumb.bottom - bar.thumb.top);
    if (span <= 0) return -1;
    int pos = std::max(0, std::min(span, y - dragOffset - int(bar.track.top)));
    return int((long long)pos * maxTop / span);
}

}  // namespace w32
