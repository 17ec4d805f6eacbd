// Helpers the controls share.
#include "controls/control.h"

#include <strings.h>

#include "dialog/dialog.h"
#include "gdi/objects.h"

namespace w32 {

// Gives the control classes their common ways to talk to the parent and to draw. Notifications,
// focus reports and colour questions go out with SendMessageA, so the parent has handled them
// before the control goes on, and a control must have its state in order before it calls. The
// drawing helpers select a font or pen into the caller's DC; the line helpers put the old pen
// back, while SelectControlFont leaves that to its caller.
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
    // Without a parent, or when the parent answers 0, the default handling supplies the brush, and
    // it too may set the DC's colours. Callers that want another text colour must set it after
    // this call.
    if (r == 0) r = DefWindowProcA(control, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(r);
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
    // Returns the object that was selected before; the caller selects it again before it lets go
    // of the DC.
    return SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

std::string TextOf(HWND control) {
    int n = GetWindowTextLengthA(control);
    // The extra byte holds the terminating zero. The final size comes from the count actually
    // copied, so the zero is not part of the result.
    std::string text(size_t(n) + 1, '\0');
    int got = GetWindowTextA(control, text.data(), n + 1);
    text.resize(size_t(got));
    return text;
}

bool HasClass(HWND window, const char *name) {
    // Room for 31 characters and the terminator; a null window or a failed query counts as no
    // match.
    char cls[32];
    return window != nullptr && GetClassNameA(window, cls, sizeof cls) > 0 && strcasecmp(cls, name) == 0;
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, int colorIndex) {
    // Permanent pens, so that a reset of the GDI objects leaves them valid.
    static HGDIOBJ pens[32] = {};
    // One pen per system colour, made on first use and kept, so colorIndex must lie in 0 to 31.
    if (pens[colorIndex] == nullptr) {
        GdiObject pen;
        pen.type = OBJ_PEN;
        pen.style = PS_SOLID;
        pen.color = GetSysColor(colorIndex);
        pens[colorIndex] = AddPermanentObject(pen);
    }
    HGDIOBJ old = SelectObject(dc, pens[colorIndex]);
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out the end point: from x 0 to x 5 it paints 0 to 4. DrawButtonEdge chooses
    // its end points with this in mind.
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

void DrawButtonEdge(HDC dc, RECT r, bool pushed) {
    if (pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    // Light lines come first and dark ones after, so the dark sides win the shared corners. For a
    // rectangle from 0 to 10 the left line paints (0,9), and the bottom line then paints over it.
    DrawLine(dc, r.left, r.bottom - 1, r.left, r.top, COLOR_BTNHIGHLIGHT);
    DrawLine(dc, r.left, r.top, r.right - 1, r.top, COLOR_BTNHIGHLIGHT);
    DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, COLOR_3DDKSHADOW);
    DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, COLOR_3DDKSHADOW);
    // r is a copy, so shrinking it for the inner ring leaves the caller's rectangle alone.
    InflateRect(&r, -1, -1);
    DrawLine(dc, r.left, r.bottom - 1, r.left, r.top, COLOR_3DLIGHT);
    DrawLine(dc, r.left, r.top, r.right - 1, r.top, COLOR_3DLIGHT);
    DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
    DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, COLOR_BTNSHADOW);
}

void DrawFocusFrame(HDC dc, RECT r) { DrawFocusRect(dc, &r); }

}  // namespace w32
