// Keyboard and mouse input, focus, activation and capture.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/desktop.h"
#include "core/input.h"
#include "core/message.h"
#include "core/window.h"

namespace w32 {
namespace {

// The one record of keyboard, mouse, focus and activation. It holds handles and not Window
// pointers, since a window can go away while a message is being handled; a handle has to be
// checked again after a send.
struct InputState {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    BYTE keys[256] = {};     // bit 7: down, bit 0: toggled
    // Alt is down and no other key has gone down since.
    bool altAlone = false;
    // Worked out anew at every key event, so it holds only until the next one.
    bool altReleasedAlone = false;
    POINT cursor{0, 0};
    HWND lastClickWindow = nullptr;
    ULONGLONG lastClickTime = 0;
    POINT lastClickPoint{0, 0};
    int lastClickButton = -1;
};

InputState &Input() {
    static InputState s;
    return s;
}

bool Down(int vk) { return (Input().keys[vk & 0xFF] & 0x80) != 0; }

// The cursor never leaves the screen: a point beyond it stops at its edge.
POINT CursorOnScreen(long long x, long long y) {
    SIZE screen = ScreenSize();
    // On a screen 800 wide, -5 becomes 0 and 900 becomes 799; an extent of 0 gives 0.
    auto within = [](long long v, long long extent) { return LONG(v < 0 ? 0 : v >= extent ? std::max(0LL, extent - 1) : v); };
    return POINT{within(x, screen.cx), within(y, screen.cy)};
}

void SetKey(UINT vk, bool down) {
    BYTE &k = Input().keys[vk & 0xFF];
    if (down) {
        // The toggle bit flips only when the key goes from up to down, so a held Caps Lock that
        // repeats does not flicker.
        if (!(k & 0x80)) k ^= 1;
        k |= 0x80;
    } else {
        k &= 0x7F;
    }
}

// A child counts as disabled when any window above it in the parent chain is.
bool AnyDisabled(Window *w) {
    for (; w != nullptr; w = w->parent ? WindowFromHandle(w->parent) : nullptr) {
        if (w->style & WS_DISABLED) return true;
    }
    return false;
}

UINT MouseKeys() {
    UINT k = 0;
    if (Down(VK_LBUTTON)) k |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) k |= MK_RBUTTON;
    if (Down(VK_MBUTTON)) k |= MK_MBUTTON;
    if (Down(VK_SHIFT)) k |= MK_SHIFT;
    if (Down(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// Brings the key table up to date first and then builds the message, so the state is right even
// when no window is there to receive the key and false is returned.
bool ConvertKey(const InputEvent &e, MSG *msg) {
    UINT vk = e.vk;
    bool altWasDown = Down(VK_MENU);
    if (e.down) {
        if (vk == VK_MENU) {
            // A fresh press arms the flag; an auto-repeat keeps it as it is, so Alt held on after
            // Alt+F does not arm it again.
            Input().altAlone = !altWasDown || Input().altAlone;
        } else {
            Input().altAlone = false;
        }
    }
    Input().altReleasedAlone = (!e.down && vk == VK_MENU && Input().altAlone);
    if (!e.down && vk == VK_MENU) Input().altAlone = false;
    bool repeat = e.down && Down(int(vk));
    SetKey(vk, e.down);
    if (vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT) {
        // VK_SHIFT stays down while either side is held: with both pressed, releasing the left one
        // leaves it down through the right.
        BYTE d = (Input().keys[VK_LSHIFT] | Input().keys[VK_RSHIFT] | (vk == VK_SHIFT ? Input().keys[VK_SHIFT] : 0)) & 0x80;
        Input().keys[VK_SHIFT] = BYTE((Input().keys[VK_SHIFT] & 0x7F) | d);
    }
    HWND target = Input().focus ? Input().focus : Input().active;
    if (target == nullptr || !IsWindow(target)) return false;
    // Alt's own release still counts as an Alt message, though SetKey has already marked the key
    // as up.
    bool alt = Down(VK_MENU) || (vk == VK_MENU && !e.down && altWasDown);
    bool ctrl = Down(VK_CONTROL);
    // Ctrl cancels Alt's effect here; without a focus window, keys go to the active one as system
    // messages.
    bool sys = (vk == VK_F10) || (alt && !ctrl) || (Input().focus == nullptr);
    *msg = MSG{};
    msg->hwnd = target;
    msg->message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    msg->wParam = vk;
    // Repeat count 1 in the low word and the event's byte from bit 16. Bit 29 says Alt is held,
    // bit 30 that the key was already down, bit 31 that it is released: Alt+F4 going down with
    // byte 0 gives 0x20000001.
    LPARAM lp = 1 | (LPARAM(e.byte) << 16);
    if (alt && vk != VK_F10) lp |= LPARAM(1) << 29;
    if (repeat) lp |= LPARAM(1) << 30;
    if (!e.down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    msg->lParam = LPARAM(DWORD(lp));
    return true;
}

bool ConvertMouse(const InputEvent &e, MSG *msg) {
    Input().cursor = e.pt;
    static const UINT downMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT upMsg[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT dblMsg[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_LBUTTONDBLCLK};
    static const UINT buttonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    int b = e.button < 0 || e.button > 2 ? 0 : e.button;
    // The key table changes before MouseKeys is read, so a press carries its own MK_ flag and a
    // release does not.
    if (e.kind == InputEvent::MouseDown) SetKey(buttonVk[b], true);
    if (e.kind == InputEvent::MouseUp) SetKey(buttonVk[b], false);

    // A capturing window gets the event wherever the cursor is and without a hit test, so hit
    // stays HTCLIENT and a client message is made.
    HWND target = Input().capture;
    LRESULT hit = HTCLIENT;
    if (target == nullptr || !IsWindow(target)) {
        target = WindowFromPoint(e.pt);
        if (target == nullptr) return false;
        hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
        if (!IsWindow(target)) return false;
    }
    Window *w = WindowFromHandle(target);
    if (e.kind == InputEvent::Wheel) {
        if (AnyDisabled(w)) return false;
        *msg = MSG{};
        msg->hwnd = target;
        msg->message = WM_MOUSEWHEEL;
        msg->wParam = MAKEWPARAM(MouseKeys(), e.wheel * WHEEL_DELTA);
        msg->lParam = MAKELPARAM(e.pt.x, e.pt.y);
        return true;
    }
    if (AnyDisabled(w)) {
        if (e.kind == InputEvent::MouseDown) {
            // A click on a window that a modal dialog disables brings the
            // dialog forward.
            Window *top = TopLevelOf(w);
            HWND popup = (top->style & WS_DISABLED) ? EnabledOwnedWindow(top->handle) : nullptr;
            if (popup != nullptr) {
                ActivateWindow(popup);
                MessageBeep(0);
            }
        }
        return false;
    }
    if (e.kind == InputEvent::MouseDown) {
        Window *top = TopLevelOf(w);
        if (top->handle != Input().active) {
            // The window under the press decides whether its top-level window is activated, and an
            // answer ending in ANDEAT swallows the press.
            LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, WPARAM(top->handle), MAKELPARAM(hit, downMsg[b]));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateWindow(top->handle);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
            if (!IsWindow(target)) return false;
            // Activation runs window procedures, so the pointer is fetched again once the handle
            // is known to be alive.
            w = WindowFromHandle(target);
        }
    }
    UINT message;
    bool client = hit == HTCLIENT;
    if (e.kind == InputEvent::MouseMove) {
        message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else if (e.kind == InputEvent::MouseDown) {
        // The second press must hit the same window with the same button, within the double-click
        // time and 4 pixels each way: (10, 10) and then (13, 8) after 300 ms qualifies.
        ULONGLONG now = GetTickCount64();
        // Double-clicks on the frame and caption come without CS_DBLCLKS.
        bool dbl = ((w->cls->style & CS_DBLCLKS) || !client) && Input().lastClickWindow == target && Input().lastClickButton == b &&
                   now - Input().lastClickTime <= GetDoubleClickTime() &&
                   std::abs(e.pt.x - Input().lastClickPoint.x) <= 4 && std::abs(e.pt.y - Input().lastClickPoint.y) <= 4;
        if (dbl) {
            message = client ? dblMsg[b] : WM_NCLBUTTONDBLCLK;
            // Forgets the first press, so a quick third one starts anew instead of making another
            // double-click.
            Input().lastClickWindow = nullptr;
        } else {
            message = client ? downMsg[b] : (b == 0 ? WM_NCLBUTTONDOWN : WM_NCMOUSEMOVE);
            Input().lastClickWindow = target;
            Input().lastClickTime = now;
            Input().lastClickPoint = e.pt;
            Input().lastClickButton = b;
        }
    } else {
        message = client ? upMsg[b] : (b == 0 ? WM_NCLBUTTONUP : WM_NCMOUSEMOVE);
    }
    *msg = MSG{};
    msg->hwnd = target;
    msg->message = message;
    // Client messages carry key flags and client coordinates, the others the hit code and screen
    // coordinates, as DefWindowProcA expects of them.
    if (client) {
        POINT p = e.pt;
        ScreenToClient(target, &p);
        msg->wParam = MouseKeys();
        msg->lParam = MAKELPARAM(p.x, p.y);
    } else {
        msg->wParam = WPARAM(hit);
        msg->lParam = MAKELPARAM(e.pt.x, e.pt.y);
    }
    return true;
}

}  // namespace

// Returns true with *msg filled in, or false when the event is used up here or has no window to go
// to. The functions it calls may send messages and activate windows before they return.
bool ConvertInput(const InputEvent &e, MSG *msg) {
    if (IsDesktopEvent(e)) {
        ApplyDesktopEvent(e);
        return false;
    }
    switch (e.kind) {
    case InputEvent::Key: return ConvertKey(e, msg);
    case InputEvent::Char: {
        // Text that has no key: a VK_PACKET key-down carrying the byte.
        InputEvent k;
        k.kind = InputEvent::Key;
        k.vk = VK_PACKET;
        k.down = true;
        // Only a key-down is made; CharOfKeyMessage takes the byte back out of lParam.
        k.byte = e.byte;
        return ConvertKey(k, msg);
    }
    case InputEvent::Close: {
        Window *w = WindowFromHandle(e.window);
        if (w == nullptr) return false;
        if (w->style & WS_DISABLED) {
            HWND popup = EnabledOwnedWindow(e.window);
            if (popup) ActivateWindow(popup);
            MessageBeep(0);
            return false;
        }
        *msg = MSG{};
        msg->hwnd = e.window;
        msg->message = WM_SYSCOMMAND;
        msg->wParam = SC_CLOSE;
        return true;
    }
    default: return ConvertMouse(e, msg);
    }
}

// Gives the character a key-down stands for, or -1 if it has none. Shift, Ctrl and Caps Lock are
// read from the key table at the time of the call, not from the message.
int CharOfKeyMessage(const MSG &msg) {
    UINT vk = UINT(msg.wParam);
    if (vk == VK_PACKET) return int((msg.lParam >> 16) & 0xFF);
    bool shift = Down(VK_SHIFT) || Down(VK_LSHIFT) || Down(VK_RSHIFT);
    bool caps = (Input().keys[VK_CAPITAL] & 1) != 0;
    bool ctrl = Down(VK_CONTROL);
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) return int(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other out.
        bool upper = shift != caps;
        return upper ? int(vk) : int(vk - 'A' + 'a');
    }
    if (ctrl) return -1;
    static const char digits[] = "0123456789";
    static const char shifted[] = ")!@#$%^&*(";
    if (vk >= '0' && vk <= '9') return shift ? shifted[vk - '0'] : digits[vk - '0'];
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return int('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return -1;
    }
}

bool AltReleasedAlone() { return Input().altReleasedAlone; }

HWND ActiveWindowHandle() { return Input().active; }

// Tells the old window first, then moves the active handle and the focus, then reorders the
// windows and tells the new one. Null leaves no window active.
void ActivateWindow(HWND hwnd) {
    if (hwnd != nullptr && !IsWindow(hwnd)) return;
    HWND old = Input().active;
    if (hwnd == old) {
        if (hwnd != nullptr) {
            Window *w = WindowFromHandle(hwnd);
            auto &tops = TopLevelWindows();
            if (!tops.empty() && tops.back() != hwnd) {
                std::erase(tops, hwnd);
                tops.push_back(hwnd);
                TellDisplayRaised(w);
            }
        }
        return;
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(old)) SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        if (Window *ow = WindowFromHandle(old)) MarkNonClientDirty(ow);
    }
    // Set before WM_ACTIVATE goes out: its default handling calls SetFocus, which activates a
    // top-level window that is not yet the active one and would come back here without end.
    Input().active = hwnd;
    HWND focus = Input().focus;
    if (focus != nullptr && (hwnd == nullptr || (focus != hwnd && !IsChild(hwnd, focus)))) {
        Input().focus = nullptr;
        if (IsWindow(focus)) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
    if (hwnd == nullptr) return;
    Window *w = WindowFromHandle(hwnd);
    // The activated window comes to the front, with the windows it owns
    // kept above it.
    auto &tops = TopLevelWindows();
    std::erase(tops, hwnd);
    tops.push_back(hwnd);
    // Collected first, because moving entries while walking the list would upset the loop. With A
    // owning B, activating A takes B, C, A to C, A, B.
    std::vector<HWND> owned;
    for (HWND t : tops) {
        Window *tw = WindowFromHandle(t);
        if (tw->owner == hwnd) owned.push_back(t);
    }
    for (HWND t : owned) {
        std::erase(tops, t);
        tops.push_back(t);
    }
    TellDisplayRaised(w);
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    if (Window *nw = WindowFromHandle(hwnd)) MarkNonClientDirty(nw);
}

void ForgetWindowInInput(HWND h) {
    if (Input().focus == h) Input().focus = nullptr;
    if (Input().capture == h) Input().capture = nullptr;
    if (Input().active == h) Input().active = nullptr;
    if (Input().lastClickWindow == h) Input().lastClickWindow = nullptr;
}

void ResetInput() { Input() = InputState{}; }

}  // namespace w32

using namespace w32;

extern "C" {

HWND WINAPI GetForegroundWindow(void) { return Input().active; }
HWND WINAPI GetActiveWindow(void) { return Input().active; }

BOOL WINAPI SetForegroundWindow(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return FALSE;
    ActivateWindow(TopLevelOf(w)->handle);
    return TRUE;
}

HWND WINAPI SetActiveWindow(HWND window) {
    HWND old = Input().active;
    if (window != nullptr) {
        Window *w = ValidWindow(window);
        if (w == nullptr || !IsTopLevel(w)) return nullptr;
    }
    ActivateWindow(window);
    return old;
}

HWND WINAPI GetFocus(void) { return Input().focus; }

HWND WINAPI SetFocus(HWND window) {
    HWND old = Input().focus;
    if (window == nullptr) {
        Input().focus = nullptr;
        if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window *w = ValidWindow(window);
    if (w == nullptr) return nullptr;
    Window *top = TopLevelOf(w);
    if (AnyDisabled(w) || IsMinimized(top)) return nullptr;
    if (window == old) return old;
    // Activation can itself move the focus, through WM_ACTIVATE's default handling, or destroy the
    // window; hence the check and the second reading of the old focus.
    if (top->handle != Input().active) ActivateWindow(top->handle);
    if (!IsWindow(window)) return nullptr;
    old = Input().focus;
    Input().focus = window;
    if (old != nullptr && old != window && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, WPARAM(window), 0);
    // The handler of WM_KILLFOCUS may have moved the focus on; then this window is not told that
    // it has it.
    if (Input().focus == window && IsWindow(window)) SendMessageA(window, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND WINAPI GetCapture(void) { return Input().capture; }

HWND WINAPI SetCapture(HWND window) {
    HWND old = Input().capture;
    Input().capture = IsWindow(window) ? window : nullptr;
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND old = Input().capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing and
    // ends there.
    Input().capture = nullptr;
    if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

SHORT WINAPI GetKeyState(int key) {
    BYTE k = Input().keys[key & 0xFF];
    // The down state lands in the sign bit, so callers test for a negative value; bit 0 is the
    // toggle.
    return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT WINAPI GetAsyncKeyState(int key) { return SHORT((Input().keys[key & 0xFF] & 0x80) ? 0x8000 : 0); }

void WINAPI keybd_event(BYTE key, BYTE scan, DWORD flags, ULONG_PTR extra) {
    (void)scan;
    (void)extra;
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = key;
    e.down = !(flags & KEYEVENTF_KEYUP);
    QueueInput(e);
}

void WINAPI mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extra) {
    (void)extra;
    POINT p = Input().cursor;
    SIZE screen = ScreenSize();
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute coordinates divide the screen into 65536 parts: 32768 on a width of 800 gives
        // 400. The 64-bit product cannot overflow.
        p.x = LONG(ULONGLONG(dx) * ULONGLONG(screen.cx) / 65536);
        p.y = LONG(ULONGLONG(dy) * ULONGLONG(screen.cy) / 65536);
    } else if (flags & MOUSEEVENTF_MOVE) {
        p = CursorOnScreen(p.x + (long long)LONG(dx), p.y + (long long)LONG(dy));
    }
    InputEvent e;
    e.pt = p;
    // The move goes in before the buttons, so the window sees the cursor arrive before the press.
    if (flags & MOUSEEVENTF_MOVE) {
        e.kind = InputEvent::MouseMove;
        QueueInput(e);
    }
    auto button = [&](DWORD flag, InputEvent::Kind kind, int b) {
        if (!(flags & flag)) return;
        e.kind = kind;
        e.button = b;
        QueueInput(e);
    };
    button(MOUSEEVENTF_LEFTDOWN, InputEvent::MouseDown, 0);
    button(MOUSEEVENTF_LEFTUP, InputEvent::MouseUp, 0);
    button(MOUSEEVENTF_RIGHTDOWN, InputEvent::MouseDown, 1);
    button(MOUSEEVENTF_RIGHTUP, InputEvent::MouseUp, 1);
    if (flags & MOUSEEVENTF_WHEEL) {
        e.kind = InputEvent::Wheel;
        // Read as signed, in whole notches: -240 gives -2, and less than one WHEEL_DELTA gives 0.
        e.wheel = int(LONG(data)) / WHEEL_DELTA;
        QueueInput(e);
    }
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (point == nullptr) return FALSE;
    *point = Input().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    // Only the stored position changes; no mouse move is queued.
    Input().cursor = CursorOnScreen(x, y);
    return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }

}
