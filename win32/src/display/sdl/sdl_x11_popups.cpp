// Drop-down menus on X11 are mapped and unmapped here, not by SDL: where
// no window manager runs, SDL 2.26 gives every window it shows the input
// focus (reverting to none).  A menu would then take the keyboard from the
// window that owns it, SDL would replay the keys still held (Alt of
// Alt+Space) as new presses into the open menu, which closes it, and once
// the menu was gone the focus would be nowhere and no key would arrive.
// A drop-down never takes the focus on Windows either.
#include <SDL_syswm.h>

#include "display/sdl/sdl_display.h"

// Last: its macros (None, Bool, Status) would clash with the layer's names.
#include <X11/Xlib.h>

namespace w32::sdl {
namespace {

struct X11Window {
    ::Display *display = nullptr;
    ::Window window = 0;
};

bool OnX11(SDL_Window *window, X11Window *x) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    x->display = info.info.x11.display;
    x->window = info.info.x11.window;
    return true;
}

// Waits for the window's notification of `type` and takes it from the
// queue, as SDL does for the windows it maps itself, so that SDL never
// reads it as the user's doing (an unmapping as a minimise).
void WaitFor(X11Window &x, int type) {
    struct Expected {
        ::Window window;
        int type;
    } expected{x.window, type};
    XEvent event;
    XIfEvent(
        x.display, &event,
        [](::Display *, XEvent *e, XPointer arg) -> int {
            const auto *want = reinterpret_cast<const Expected *>(arg);
            return e->xany.window == want->window && e->type == want->type ? 1 : 0;
        },
        reinterpret_cast<XPointer>(&expected));
}

// Only a change of state is notified: mapping a mapped window, or
// unmapping an unmapped one, sends nothing to wait for.
bool IsMapped(X11Window &x) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x.display, x.window, &attributes) && attributes.map_state != IsUnmapped;
}

}  // namespace

bool ShowPopupWithoutFocus(SDL_Window *window) {
    X11Window x;
    if (!OnX11(window, &x)) return false;
    if (IsMapped(x)) {
        XRaiseWindow(x.display, x.window);
    } else {
        XMapRaised(x.display, x.window);
        WaitFor(x, MapNotify);
    }
    XFlush(x.display);
    return true;
}

bool HidePopupWithoutFocus(SDL_Window *window) {
    X11Window x;
    if (!OnX11(window, &x)) return false;
    if (IsMapped(x)) {
        XUnmapWindow(x.display, x.window);
        WaitFor(x, UnmapNotify);
    }
    XFlush(x.display);
    return true;
}

}  // namespace w32::sdl
