// Desktop events: input becomes the layer's input events; what the user
// does to a window through the desktop (closing, sizing, moving,
// minimising, exposing, focusing) reaches the window the way the layer's
// own frame would deliver it.
#include "display/sdl/sdl_display.h"

namespace w32::sdl {
namespace {

POINT ToScreen(const NativeWindow *n, int x, int y) {
    POINT o = ShownOrigin(*n);
    return POINT{o.x + ToLayer(x), o.y + ToLayer(y)};
}

// The window rectangle that puts the shown part where the desktop has it.
RECT RectForDesktop(const NativeWindow *n) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(n->window, &x, &y);
    SDL_GetWindowSize(n->window, &width, &height);
    x = ToLayer(x);
    y = ToLayer(y);
    width = ToLayer(width);
    height = ToLayer(height);
    const RECT &r = n->view.rect;
    RECT all{0, 0, r.right - r.left, r.bottom - r.top};
    RECT part = ShownPart(*n);
    int left = x - part.left, top = y - part.top;
    return RECT{left, top, left + width + (all.right - part.right) + part.left,
                top + height + (all.bottom - part.bottom) + part.top};
}

InputEvent DesktopEvent(InputEvent::Kind kind, NativeWindow *n) {
    InputEvent e;
    e.kind = kind;
    e.window = n->view.handle;
    return e;
}

// Reports where the desktop has the window; until the layer answers, the
// mouse is placed by that rectangle.
void ReportGeometry(InputEvent::Kind kind, NativeWindow *n, std::vector<InputEvent> *out, bool maximized = false) {
    InputEvent e = DesktopEvent(kind, n);
    e.rect = RectForDesktop(n);
    e.maximized = maximized;
    if (!(n->view.style & WS_MINIMIZE)) n->view.rect = e.rect;
    out->push_back(e);
}

void WindowEvent(const SDL_WindowEvent &e, std::vector<InputEvent> *out) {
    NativeWindow *n = NativeById(e.windowID);
    if (n == nullptr) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: out->push_back(DesktopEvent(InputEvent::Close, n)); break;
    case SDL_WINDOWEVENT_EXPOSED: out->push_back(DesktopEvent(InputEvent::Exposed, n)); break;
    case SDL_WINDOWEVENT_RESIZED:
        if (!IsEchoOfRequest(n->requestedSizes, SDL_Point{e.data1, e.data2})) ReportGeometry(InputEvent::Moved, n, out);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!IsEchoOfRequest(n->requestedPositions, SDL_Point{e.data1, e.data2}))
            ReportGeometry(InputEvent::Moved, n, out);
        break;
    case SDL_WINDOWEVENT_MINIMIZED: out->push_back(DesktopEvent(InputEvent::Minimized, n)); break;
    case SDL_WINDOWEVENT_MAXIMIZED: ReportGeometry(InputEvent::Maximized, n, out); break;
    case SDL_WINDOWEVENT_RESTORED:
        // Restoring from the taskbar brings back a maximised window
        // maximised; the desktop tells which it did.
        ReportGeometry(InputEvent::Restored, n, out, (SDL_GetWindowFlags(n->window) & SDL_WINDOW_MAXIMIZED) != 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Only the latest focus counts: earlier ones were overtaken while
        // queued.  Drop-down menus never take the activation.
        if (!n->view.popupMenu && SDL_GetKeyboardFocus() == n->window)
            out->push_back(DesktopEvent(InputEvent::Activated, n));
        break;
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

// The second press of a double-click on a caption the compositor drags
// (sdl_window.cpp): the first press began a drag and never reached the
// layer, so a click stands for it before this press.
void CaptionDoubleClick(const SDL_MouseButtonEvent &b, std::vector<InputEvent> *out) {
    NativeWindow *n = NativeById(b.windowID);
    if (n == nullptr || !n->captionDoubleClick || b.button != SDL_BUTTON_LEFT) return;
    n->captionDoubleClick = false;
    if (b.type != SDL_MOUSEBUTTONDOWN) return;
    Mouse(InputEvent::MouseDown, b.windowID, b.x, b.y, 0, out);
    Mouse(InputEvent::MouseUp, b.windowID, b.x, b.y, 0, out);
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
        CaptionDoubleClick(ev.button, out);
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

bool IsWindowEvent(const SDL_Event &ev, Uint8 event, Uint32 *window) {
    if (ev.type != SDL_WINDOWEVENT || ev.window.event != event) return false;
    *window = ev.window.windowID;
    return NativeById(*window) != nullptr;
}

// When the keyboard focus moves from one of the program's windows to
// another (the compositor focuses a drop-down menu it has just mapped, and
// the window beneath once the menu has gone), SDL releases every key held
// just before the focus leaves and presses them again once it has come:
//   KEYUP k (A) ... FOCUS_LOST (A) FOCUS_GAINED (B) ... KEYDOWN k (B)
// The keys never moved.  Replayed to the layer, the Alt still held after
// Alt+Space would be a new press in the open window menu, which closes it.
// Such pairs are taken out; anything else held or let go stays.
void DropFocusReplays(std::vector<SDL_Event> &events) {
    std::vector<bool> drop(events.size(), false);
    for (size_t lost = 0; lost < events.size(); ++lost) {
        Uint32 from = 0, to = 0;
        if (!IsWindowEvent(events[lost], SDL_WINDOWEVENT_FOCUS_LOST, &from)) continue;
        size_t gained = lost + 1;
        while (gained < events.size() && events[gained].type == SDL_WINDOWEVENT &&
               !IsWindowEvent(events[gained], SDL_WINDOWEVENT_FOCUS_GAINED, &to))
            ++gained;
        if (gained == events.size() || !IsWindowEvent(events[gained], SDL_WINDOWEVENT_FOCUS_GAINED, &to)) continue;
        for (size_t up = lost; up-- > 0;) {
            const SDL_Event &e = events[up];
            if (e.type == SDL_WINDOWEVENT) continue;
            if (e.type != SDL_KEYUP || e.key.windowID != from) break;
            for (size_t down = gained + 1; down < events.size(); ++down) {
                const SDL_Event &d = events[down];
                if (d.type == SDL_WINDOWEVENT) continue;
                if (d.type != SDL_KEYDOWN || d.key.windowID != to) break;
                if (!drop[down] && d.key.keysym.scancode == e.key.keysym.scancode) {
                    drop[up] = drop[down] = true;
                    break;
                }
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < events.size(); ++i)
        if (!drop[i]) events[kept++] = events[i];
    events.resize(kept);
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
    std::vector<SDL_Event> events;
    while (got) {
        events.push_back(ev);
        got = SDL_PollEvent(&ev);
    }
    DropFocusReplays(events);
    for (const SDL_Event &e : events) Translate(e, out);
    return true;
}

}  // namespace w32::sdl
