// DefWindowProcA: what a window does with the messages its procedure
// passes on.
#include "core/desktop.h"
#include "core/input.h"
#include "core/menubar.h"
#include "kernel/utf8.h"
#include "core/window.h"
#include "display/backend.h"

namespace w32 {
namespace {

// Takes a screen point into the window's own coordinates and returns the first area that holds it,
// so the order of the tests decides where areas overlap.
LRESULT HitTest(Window *w, POINT screen) {
    POINT o = WindowOriginOnScreen(w);
    POINT p{screen.x - o.x, screen.y - o.y};
    RECT all = WindowSizeRect(w);
    if (!PtInRect(&all, p)) return HTNOWHERE;
    RECT client = ClientRectInWindow(w);
    if (PtInRect(&client, p)) return HTCLIENT;
    if (!IsTopLevel(w)) return HTBORDER;
    // The boxes, the menu bar and the icon are tested before the caption, which would otherwise
    // claim the points of those that lie in it.
    RECT r = CloseBoxRect(w);
    if (PtInRect(&r, p)) return HTCLOSE;
    r = MaxBoxRect(w);
    if (PtInRect(&r, p)) return HTMAXBUTTON;
    r = MinBoxRect(w);
    if (PtInRect(&r, p)) return HTMINBUTTON;
    r = MenuBarRect(w);
    if (PtInRect(&r, p)) return HTMENU;
    r = SysMenuIconRect(w);
    if (PtInRect(&r, p)) return HTSYSMENU;
    r = CaptionRect(w);
    if (PtInRect(&r, p)) return HTCAPTION;
    if (w->style & WS_THICKFRAME) {
        // The sizing frame is 4 pixels wide, and the corners come first because a corner point
        // touches two sides: with bottom at 100, (2, 97) is both left and bottom and gives
        // HTBOTTOMLEFT.
        bool left = p.x < 4, right = p.x >= all.right - 4, top = p.y < 4, bottom = p.y >= all.bottom - 4;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    return HTBORDER;
}

// A class may name its background by a system colour's index plus one instead of a brush:
// COLOR_WINDOW + 1 is 6 and gives the brush of colour 5. Null is passed through.
HBRUSH BrushOf(HBRUSH b) {
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
    if (v > 0 && v <= COLOR_INFOBK + 1) return GetSysColorBrush(int(v - 1));
    return b;
}

// WM_MOVE with the client area's new origin, then WM_SIZE with its size.
LRESULT PositionChanged(HWND hwnd, const WINDOWPOS *pos) {
    if (pos == nullptr) return 0;
    if (!(pos->flags & SWP_NOMOVE)) {
        Window *w = WindowFromHandle(hwnd);
        if (w == nullptr) return 0;
        POINT o = ClientOriginInParent(w);
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        // Looked up again because the handler of WM_MOVE may have destroyed the window.
        Window *w = WindowFromHandle(hwnd);
        if (w == nullptr) return 0;
        RECT c = ClientRect(w);
        // Minimised is asked first, so it wins over a WS_MAXIMIZE that is still set.
        WPARAM type = IsMinimized(w) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
    }
    return 0;
}

LRESULT SysCommand(HWND hwnd, Window *w, WPARAM wParam, LPARAM lParam) {
    // The low four bits carry a detail and not the command: the caption icon's SC_MOUSEMENU
    // arrives with HTSYSMENU in them.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        if (!(w->cls->style & CS_NOCLOSE)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_KEYMENU: {
        // The space comes before the test for a menu, so that Alt+Space opens the window menu in a
        // window without a menu bar too.
        if (lParam == ' ') {
            if (w->style & WS_SYSMENU) TrackSystemMenu(hwnd, false);
            return 0;
        }
        if (w->menu == nullptr || IsMinimized(w)) return 0;
        // Zero comes from a release of Alt or F10 and starts at item 0; any other value is the
        // character typed with Alt.
        if (lParam == 0) {
            TrackMenuBar(hwnd, 0, false, false);
        } else {
            int item = MenuBarItemForMnemonic(hwnd, int(lParam));
            if (item >= 0)
                TrackMenuBar(hwnd, item, true, false);
            else
                MessageBeep(0);
        }
        return 0;
    }
    case SC_MOUSEMENU: {
        if ((wParam & 0x000F) == HTSYSMENU) {
            TrackSystemMenu(hwnd, true);
            return 0;
        }
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int item = MenuBarItemAtPoint(hwnd, p);
        if (item >= 0) TrackMenuBar(hwnd, item, true, true);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace
}  // namespace w32

using namespace w32;

// Much of the work is done by sending a further message, so that the window's procedure sees each
// step and can take it over: a press on the close box becomes WM_SYSCOMMAND with SC_CLOSE, that
// becomes WM_CLOSE, and only then is the window destroyed.
extern "C" LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = WindowFromHandle(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return HitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, w, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return PositionChanged(hwnd, reinterpret_cast<const WINDOWPOS *>(lParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair validates the update region; without it WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = BrushOf(w->cls->background);
        if (brush == nullptr) return 0;
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT r;
        GetClipBox(dc, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        w->text = text ? text : "";
        // Only a top-level window has a caption to repaint and to report to the display.
        if (IsTopLevel(w)) {
            MarkNonClientDirty(w);
            TellDisplayCaption(w);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        char *buffer = reinterpret_cast<char *>(lParam);
        if (buffer == nullptr || wParam == 0) return 0;
        return LRESULT(CopyTextToBuffer(w->text.data(), w->text.size(), buffer, size_t(wParam)));
    }
    // The length leaves out the NUL, so a buffer for WM_GETTEXT needs one byte more.
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsMinimized(w)) SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE: MarkNonClientDirty(w); return TRUE;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
        switch (wParam) {
        case HTMENU: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam); break;
        // The hit code goes along in the low bits, where SysCommand looks for it.
        case HTSYSMENU: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam); break;
        case HTCLOSE: SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
        case HTMINBUTTON: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
        case HTMAXBUTTON: SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam); break;
        default: break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A click on the bar that follows one the menu loop took (a menu
        // opened by the mouse and closed with Escape) comes as the second
        // of a double-click: it opens the menu as any click does.
        if (wParam == HTMENU) SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        // A double-click on the icon closes the window.
        if (wParam == HTSYSMENU) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    // Shift+F10 asks for the shortcut menu as its key goes down, the menu
    // key as it comes up: at the keyboard's place, (-1, -1).
    case WM_KEYUP:
        if (wParam == VK_APPS) SendMessageA(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), -1);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) SendMessageA(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), -1);
        // Bit 29 of lParam says that Alt is held. The key may arrive at a child, so its root
        // window gets the command, and it is posted so that this message is done with before the
        // window closes.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        // Alt counts only if no other key went down while it was held; else the release after
        // Alt+F would enter the menu bar as well.
        if ((wParam == VK_MENU && AltReleasedAlone()) || wParam == VK_F10) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (lParam & (1 << 29)) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            // With Alt these keys are not menu mnemonics; passed on, they would be looked up as
            // such in the menu bar.
            if (wParam != VK_RETURN && wParam != VK_ESCAPE && wParam != VK_TAB)
                SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The caller paints the control's background with the returned brush, which matches the
        // text background set above.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    // The right button's release asks for a shortcut menu; a child that
    // shows none passes the request to its parent.
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_CONTEXTMENU carries screen coordinates, while the button message came with client
        // ones.
        ClientToScreen(hwnd, &p);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        if (w->style & WS_CHILD) {
            // Each child's default handling repeats this, so the request climbs until a procedure
            // handles it or a window without WS_CHILD is reached.
            if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_CONTEXTMENU, wParam, lParam);
        }
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SETCURSOR:
    case WM_GETDLGCODE:
    case WM_SHOWWINDOW:
    case WM_GETFONT:
    default: return 0;
    }
}
