// Desktop events: input becomes the layer's input events; what the user
// does to a window through the desktop (closing, sizing, moving,
// minimising, exposing, focusing) reaches the window the way the layer's
// own frame would deliver it.
#include "display/sdl/sdl_display.h"

namespace w32::sdl {
namespace {

Window *WindowOf(const NativeWindow *n) { return n ? WindowFromHandle(n->handle) : nullptr; }

POINT ToScreen(const NativeWindow *n, int x, int y) {
    Window *w = WindowOf(n);
    if (w == nullptr) return POINT{x, y};
    POINT o = ShownOrigin(w);
    return POINT{o.x + x, o.y + y};
}

// The window rectangle that puts the shown part where the desktop has it.
RECT RectForDesktop(const Window *w, const NativeWindow *n) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(n->window, &x, &y);
    SDL_GetWindowSize(n->window, &width, &height);
    RECT all = WindowSizeRect(w);
    RECT part = ShownPart(w);
    int left = x - part.left, top = y - part.top;
    return RECT{left, top, left + width + (all.right - part.right) + part.left,
                top + height + (all.bottom - part.bottom) + part.top};
}

// The desktop's size and place, within the limits SetWindowPos keeps; a
// desktop window sized beyond them is put back to the window's size.
void FollowDesktop(Window *w, const NativeWindow *n) {
    if (IsMinimized(w)) return;
    HWND h = w->handle;
    RECT asked = RectForDesktop(w, n);
    RECT r = PlacementWithinLimits(w, asked.left, asked.top, asked.right - asked.left, asked.bottom - asked.top);
    if ((w = WindowFromHandle(h)) == nullptr) return;
    if (!EqualRect(&r, &w->rect))
        ResizeWindowTo(w, r, true);
    else if (!EqualRect(&r, &asked))
        WindowMoved(nullptr, w);
}

// The shown, enabled window that keeps `top` disabled, front first.
HWND EnabledOwnedWindow(HWND top) {
    auto &tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window *t = WindowFromHandle(*it);
        if (t == nullptr || !IsShown(t)) continue;
        for (Window *o = t->owner ? WindowFromHandle(t->owner) : nullptr; o != nullptr;
             o = o->owner ? WindowFromHandle(o->owner) : nullptr) {
            if (o->handle == top) return (t->style & WS_DISABLED) ? nullptr : *it;
        }
    }
    return nullptr;
}

void FocusGained(NativeWindow *n) {
    Window *w = WindowOf(n);
    // Only the latest focus counts: earlier ones were overtaken while
    // queued.
    if (w == nullptr || n->popupMenu || SDL_GetKeyboardFocus() != n->window) return;
    if (w->handle == ActiveWindowHandle() || IsMinimized(w)) return;
    if (w->style & WS_DISABLED) {
        HWND popup = EnabledOwnedWindow(w->handle);
        if (popup != nullptr && popup != ActiveWindowHandle()) ActivateWindow(popup);
        return;
    }
    ActivateWindow(w->handle);
}

void WindowEvent(const SDL_WindowEvent &e, std::vector<InputEvent> *out) {
    NativeWindow *n = NativeById(e.windowID);
    Window *w = WindowOf(n);
    if (w == nullptr) return;
    HWND h = w->handle;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: {
        InputEvent close;
        close.kind = InputEvent::Close;
        close.window = h;
        out->push_back(close);
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED: Present(nullptr, w); break;
    case SDL_WINDOWEVENT_RESIZED:
        if (!IsEchoOfRequest(n->requestedSizes, SDL_Point{e.data1, e.data2})) FollowDesktop(w, n);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!IsEchoOfRequest(n->requestedPositions, SDL_Point{e.data1, e.data2})) FollowDesktop(w, n);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!IsMinimized(w)) ShowWindow(h, SW_MINIMIZE);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!(w->style & WS_MAXIMIZE)) ShowWindow(h, SW_SHOWMAXIMIZED);
        if ((w = WindowFromHandle(h)) != nullptr) FollowDesktop(w, n);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (IsMinimized(w) || (w->style & WS_MAXIMIZE)) {
            // Restoring from the taskbar brings back a maximised window
            // maximised; the desktop tells which it did.
            bool desktopMaximized = (SDL_GetWindowFlags(n->window) & SDL_WINDOW_MAXIMIZED) != 0;
            ShowWindow(h, desktopMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
        }
        if ((w = WindowFromHandle(h)) != nullptr) FollowDesktop(w, n);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: FocusGained(n); break;
    default: break;
    }
}

void Mouse(InputEvent::Kind kind, Uint32 windowId, int x, int y, int button, std::vector<InputEvent> *out) {
    NativeWindow *n = NativeById(windowId);
    if (n == nullptr) return;
    InputEvent e;
    e.kind = kind;
    e.pt = ToScreen(n, x, y);
    e.button = button;
    State().lastMouse = e.pt;
    out->push_back(e);
}

int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return 0;
    }
}

void Key(const SDL_KeyboardEvent &k, std::vector<InputEvent> *out) {
    UINT vk = VirtualKeyOf(k.keysym);
    if (vk == 0) return;
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = vk;
    e.down = k.state == SDL_PRESSED;
    out->push_back(e);
}

void Text(const char *text, std::vector<InputEvent> *out) {
    // ASCII text has come as keys already, and the layer makes the
    // characters of those itself.
    for (const char *p = text; *p != '\0'; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) continue;
        InputEvent e;
        e.kind = InputEvent::Char;
        e.byte = byte;
        out->push_back(e);
    }
}

void Translate(const SDL_Event &ev, std::vector<InputEvent> *out) {
    switch (ev.type) {
    case SDL_WINDOWEVENT: WindowEvent(ev.window, out); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(ev.key, out); break;
    case SDL_TEXTINPUT: Text(ev.text.text, out); break;
    case SDL_MOUSEMOTION: Mouse(InputEvent::MouseMove, ev.motion.windowID, ev.motion.x, ev.motion.y, 0, out); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Mouse(ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp, ev.button.windowID,
              ev.button.x, ev.button.y, ButtonIndex(ev.button.button), out);
        break;
    case SDL_MOUSEWHEEL: {
        int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (steps == 0) break;
        InputEvent e;
        e.kind = InputEvent::Wheel;
        e.wheel = steps;
        e.pt = State().lastMouse;
        out->push_back(e);
        break;
    }
    default: break;
    }
}

}  // namespace

bool PumpEvents(void *, std::vector<InputEvent> *out, bool wait, int timeoutMs) {
    SDL_Event ev;
    int got;
    if (!wait)
        got = SDL_PollEvent(&ev);
    else if (timeoutMs < 0)
        got = SDL_WaitEvent(&ev);
    else
        got = SDL_WaitEventTimeout(&ev, timeoutMs);
    while (got) {
        Translate(ev, out);
        got = SDL_PollEvent(&ev);
    }
    return true;
}

}  // namespace w32::sdl
