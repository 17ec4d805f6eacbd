// The BUTTON class: push buttons (plain and default), with check boxes,
// radio buttons and group boxes drawn plainly.  A press and release
// inside, or Space while focused, sends BN_CLICKED to the parent.
#include "controls/control.h"
#include "controls/controls.h"
#include "core/window.h"

namespace w32 {
namespace {

// Paints and drives one button window, with ButtonProc taking its messages. Painting goes through
// Paint, which picks PaintPush or PaintCheck by the style. Mouse and Space presses change the look
// through SetPushed, and a completed press ends in Click, which updates the check and then tells
// the parent. The kind of button is read from the window style on each use rather than kept in the
// state, so a BM_SETSTYLE counts from the next paint or click.
struct ButtonState {
    HFONT font = nullptr;
    bool pushed = false;    // drawn pressed
    bool tracking = false;  // the mouse button went down on it
    bool spaceDown = false;
    UINT check = BST_UNCHECKED;
};

UINT TypeOf(HWND button) { return UINT(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPush(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Repaints just on a real change, as WM_MOUSEMOVE calls this for each move during a press. No
// erase is asked for, since both painters fill the whole client area.
void SetPushed(HWND button, ButtonState *s, bool pushed) {
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    InvalidateRect(button, nullptr, FALSE);
}

// The check changes before the parent is told, so a BN_CLICKED handler that sends BM_GETCHECK
// reads the new value. The state isn't touched after the notification, during which the parent can
// run code of its own.
void Click(HWND button, ButtonState *s) {
    UINT type = TypeOf(button);
    if (type == BS_AUTOCHECKBOX) s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (type == BS_AUTORADIOBUTTON) s->check = BST_CHECKED;
    if (!IsPush(type)) InvalidateRect(button, nullptr, FALSE);
    NotifyParent(button, BN_CLICKED);
}

void PaintPush(HWND button, ButtonState *s, HDC dc, RECT r) {
    bool isDefault = TypeOf(button) == BS_DEFPUSHBUTTON;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (isDefault) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The frame of a default button takes the outermost pixel; the edge, text and focus frame
        // then keep inside it.
        InflateRect(&r, -1, -1);
    }
    if (s->pushed)
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    else
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
    std::string text = TextOf(button);
    RECT textRect = r;
    if (s->pushed) OffsetRect(&textRect, 1, 1);
    bool enabled = IsWindowEnabled(button);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), int(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == button) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusFrame(dc, focus);
    }
}

void PaintCheck(HWND button, ButtonState *s, HDC dc, RECT r) {
    HBRUSH brush = ParentBrush(button, dc, WM_CTLCOLORBTN);
    FillRect(dc, &r, brush);
    UINT type = TypeOf(button);
    std::string text = TextOf(button);
    if (type == BS_GROUPBOX) {
        RECT frame{r.left, r.top + 6, r.right, r.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        if (text.empty()) return;  // no label breaks the frame
        RECT label{r.left + 8, r.top, r.right - 8, r.top + 14};
        // DT_CALCRECT draws nothing and fits the rectangle to the text, so the fill that follows
        // wipes the frame line behind the words alone.
        DrawTextA(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        FillRect(dc, &label, brush);
        DrawTextA(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_SINGLELINE);
        return;
    }
    int mid = (r.top + r.bottom) / 2;
    // A square of 13 pixels about the middle: for a height of 20, mid is 10 and the box runs from
    // 4 to 17. The mark, inset by 3, is then 7 pixels square.
    RECT box{r.left, mid - 6, r.left + 13, mid + 7};
    FillRect(dc, &box, GetSysColorBrush(s->pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (s->check != BST_UNCHECKED) {
        RECT mark = box;
        InflateRect(&mark, -3, -3);
        FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    RECT label{box.right + 4, r.top, r.right, r.bottom};
    SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == button) {
        RECT focus = label;
        // Without text the frame still marks the focus: a line high, no width.
        DrawTextA(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : int(text.size()), &focus,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
        if (text.empty()) focus.right = focus.left;
        // Only the measured height is used; the frame is centred on mid with a pixel to spare
        // above and below. A height of 13 and a mid of 10 give 3 to 18.
        int h = focus.bottom - focus.top;
        focus.top = mid - h / 2 - 1;
        focus.bottom = focus.top + h + 2;
        InflateRect(&focus, 1, 0);
        DrawFocusFrame(dc, focus);
    }
}

void Paint(HWND button, ButtonState *s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(button, &ps);
    RECT r;
    GetClientRect(button, &r);
    HGDIOBJ oldFont = SelectControlFont(dc, s->font);
    SetBkMode(dc, TRANSPARENT);
    if (IsPush(TypeOf(button)))
        PaintPush(button, s, dc, r);
    else
        PaintCheck(button, s, dc, r);
    SelectObject(dc, oldFont);
    EndPaint(button, &ps);
}

UINT DialogCode(HWND button) {
    switch (TypeOf(button)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

// The coordinates are signed, since during a capture the pointer may be left of or above the
// button. PtInRect leaves out the right and bottom edges: at a width of 75, x from 0 to 74 is
// inside.
bool Inside(HWND button, LPARAM lParam) {
    RECT r;
    GetClientRect(button, &r);
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0;
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState *s = TrackState<ButtonState>(button, message);
    if (s == nullptr) return DefWindowProcA(button, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: Paint(button, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DialogCode(button);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a quick pair comes as a double click; taken as a plain
    // press, it gives a click of its own.
    case WM_LBUTTONDBLCLK:
        if (TypeOf(button) == BS_GROUPBOX) return 0;
        SetFocus(button);
        SetCapture(button);
        s->tracking = true;
        SetPushed(button, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) SetPushed(button, s, Inside(button, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (!s->tracking) return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that case then finds no
        // press to cancel.
        s->tracking = false;
        ReleaseCapture();
        SetPushed(button, s, false);
        if (Inside(button, lParam)) Click(button, s);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture in the middle of a press cancels it without a click.
        if (s->tracking) {
            s->tracking = false;
            SetPushed(button, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Bit 30 is set when the key was already down, so auto-repeat doesn't start a new press.
        if (wParam == VK_SPACE && !(lParam & (1 << 30))) {
            s->spaceDown = true;
            SetPushed(button, s, true);
        }
        return 0;
    case WM_KEYUP:
        // A release counts only after a press seen here; losing the focus in between clears
        // spaceDown and so drops the click.
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            SetPushed(button, s, false);
            Click(button, s);
        }
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(button, nullptr, FALSE);
        ReportFocus(button);
        return 0;
    case WM_KILLFOCUS:
        s->spaceDown = false;
        if (!s->tracking) SetPushed(button, s, false);
        InvalidateRect(button, nullptr, FALSE);
        return 0;
    case WM_ENABLE: InvalidateRect(button, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(button, message, wParam, lParam);
        InvalidateRect(button, nullptr, FALSE);
        return r;
    }
    case BM_SETSTYLE: {
        LONG style = GetWindowLongA(button, GWL_STYLE);
        // Just the type bits are replaced; the rest of the style, such as WS_VISIBLE, stays.
        SetWindowLongA(button, GWL_STYLE, LONG((DWORD(style) & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK)));
        if (lParam) InvalidateRect(button, nullptr, FALSE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(button)) Click(button, s);
        return 0;
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK:
        s->check = UINT(wParam);
        InvalidateRect(button, nullptr, FALSE);
        return 0;
    case BM_GETSTATE: return LRESULT(s->check | (s->pushed ? BST_PUSHED : 0) | (GetFocus() == button ? BST_FOCUS : 0));
    // Changes the look alone: neither tracking nor spaceDown is set, so no click follows from it.
    case BM_SETSTATE: SetPushed(button, s, wParam != 0); return 0;
    default: return DefWindowProcA(button, message, wParam, lParam);
    }
}

}  // namespace

void RegisterButtonClass() {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ButtonProc;
    wc.cbWndExtra = kControlExtraBytes;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "BUTTON";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32
