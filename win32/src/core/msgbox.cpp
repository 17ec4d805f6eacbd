// A plain modal message box: its text, one OK button, and a modal loop
// that keeps the owner disabled until the box is dismissed.
#include <algorithm>
#include <string>

#include "core/message.h"
#include "core/window.h"

namespace w32 {
namespace {

// MessageBoxA measures the text, fills a BoxState on its own stack and stores its address in the
// window's GWLP_USERDATA. MessageBoxProc draws from that state and sets `done` on a key, a click
// on the button or a close, while the loop in MessageBoxA watches the flag and destroys the box
// itself. RegisterMessageBoxClass must have run before the first box is created.
struct BoxState {
    std::string text;
    bool done = false;
    RECT button{};
};

// Null until MessageBoxA stores the pointer, so messages that arrive during window creation must
// be handled without a state.
BoxState *StateOf(HWND hwnd) { return reinterpret_cast<BoxState *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BoxState *s = StateOf(hwnd);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a state; otherwise the update region would stay
        // and WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        if (s != nullptr) {
            RECT client;
            GetClientRect(hwnd, &client);
            SetBkMode(dc, TRANSPARENT);
            RECT text{16, 12, client.right - 16, s->button.top - 8};
            DrawTextA(dc, s->text.c_str(), int(s->text.size()), &text, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
            FillRect(dc, &s->button, GetSysColorBrush(COLOR_BTNFACE));
            FrameRect(dc, &s->button, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            RECT b = s->button;
            DrawTextA(dc, "OK", 2, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        if (s && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE)) s->done = true;
        return 0;
    case WM_LBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (s && PtInRect(&s->button, p)) s->done = true;
        return 0;
    }
    case WM_CLOSE:
        // Not passed on to DefWindowProcA, which would destroy the box before the owner is enabled
        // again.
        if (s) s->done = true;
        return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterMessageBoxClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MessageBoxProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "#32770";
    RegisterClassInternal(&wc, true);
}

}  // namespace w32

using namespace w32;

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    (void)type;
    BoxState state;
    state.text = text ? text : "";
    HDC screen = GetDC(nullptr);
    RECT measure{0, 0, 400, 0};
    DrawTextA(screen, state.text.c_str(), int(state.text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(nullptr, screen);
    // The 32 are the two 16-pixel side margins used in WM_PAINT.
    int width = std::max<int>(measure.right + 32, 160);
    // Top margin, gap, button and bottom margin. Text 16 high gives a height of 72 and a button
    // from 36 to 60, which leaves the text exactly 12 to 28.
    int height = measure.bottom + 12 + 8 + 24 + 12;
    state.button = RECT{width / 2 - 36, height - 12 - 24, width / 2 + 36, height - 12};
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    SIZE s = ScreenSize();
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    // The owner may be a child control; its top-level window is the one to disable.
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", caption ? caption : "Error",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, (s.cx - w) / 2, (s.cy - h) / 2, w, h, top,
                               nullptr, nullptr, nullptr);
    if (box == nullptr) return 0;
    SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    // An owner that was already disabled, perhaps by an outer modal loop, must stay so.
    bool ownerWasEnabled = top && IsWindowEnabled(top);
    if (ownerWasEnabled) EnableWindow(top, FALSE);
    ShowWindow(box, SW_SHOW);
    bool quit = false;
    WPARAM quitCode = 0;
    while (!state.done && IsWindow(box)) {
        MSG m;
        if (!NextMessage(&m, true)) break;
        // This loop has consumed the quit request, so it is posted again below for the outer loop
        // to end too.
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = m.wParam;
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // Enabled before the box goes away, because a disabled window cannot take over the activation.
    if (ownerWasEnabled) EnableWindow(top, TRUE);
    if (IsWindow(box)) DestroyWindow(box);
    if (top && IsWindow(top)) SetActiveWindow(top);
    if (quit) PostQuitMessage(int(quitCode));
    return IDOK;
}
