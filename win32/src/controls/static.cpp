// The STATIC class: text aligned left, centred or right, wrapped at word
// breaks, with "&" marking a mnemonic unless SS_NOPREFIX.
#include "controls/control.h"
#include "controls/controls.h"
#include "core/window.h"

namespace w32 {
namespace {

// What one control remembers between messages; StaticProc gets it from TrackState. The font is
// only borrowed: nothing here deletes it, and it stays null until WM_SETFONT.
struct StaticState {
    HFONT font = nullptr;
};

// The SS_ types are numbers within SS_TYPEMASK, not separate bits, so they are compared by value;
// SS_NOPREFIX and SS_CENTERIMAGE are true bits and are tested on their own.
UINT FormatOf(DWORD style) {
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    case SS_LEFTNOWORDWRAP:
    // Assigned, not or-ed in, so that DT_WORDBREAK from the start value is dropped.
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS; break;
    default: break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DrawText honours DT_VCENTER only with DT_SINGLELINE, so wrapping has to go. SS_CENTER with
    // SS_CENTERIMAGE ends as DT_CENTER, DT_VCENTER, DT_SINGLELINE and DT_EXPANDTABS.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    return format;
}

void Paint(HWND control, StaticState *s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    RECT r;
    GetClientRect(control, &r);
    DWORD style = DWORD(GetWindowLongA(control, GWL_STYLE));
    DWORD type = style & SS_TYPEMASK;
    if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        int color = type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
        FillRect(dc, &r, GetSysColorBrush(color));
    } else if (type == SS_BLACKFRAME) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    } else {
        HBRUSH brush = ParentBrush(control, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &r, brush);
        HGDIOBJ oldFont = SelectControlFont(dc, s->font);
        SetBkMode(dc, TRANSPARENT);
        // Set after the WM_CTLCOLORSTATIC step above, so that grey wins over a text colour chosen
        // there.
        if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        std::string text = TextOf(control);
        DrawTextA(dc, text.c_str(), int(text.size()), &r, FormatOf(style));
        SelectObject(dc, oldFont);
    }
    EndPaint(control, &ps);
}

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState *s = TrackState<StaticState>(control, message);
    if (s == nullptr) return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: Paint(control, s); return 0;
    // Claims the erasing as done, since Paint fills the client area itself; SS_BLACKFRAME alone
    // draws just the border and leaves the inside as it was.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(control, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text first; the repaint then reads it back through
        // TextOf.
        LRESULT r = DefWindowProcA(control, message, wParam, lParam);
        InvalidateRect(control, nullptr, TRUE);
        return r;
    }
    default: return DefWindowProcA(control, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticClass() {
    WNDCLASSA wc{};
    wc.style = CS_PARENTDC;
    wc.lpfnWndProc = StaticProc;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "STATIC";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32
