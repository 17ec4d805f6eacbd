// The headless display: a fixed virtual screen of 1024x768 that holds the
// top-level windows' surfaces.  Nothing is shown; snapshots compose the
// screen as a user would see it.
#include <time.h>

#include <algorithm>

#include "core/window.h"
#include "display/backend.h"

namespace w32 {
namespace {

void Nothing(void *, Window *) {}
void NothingShown(void *, Window *, bool) {}

bool Pump(void *, std::vector<InputEvent> *, bool wait, int timeoutMs) {
    if (!wait) return true;
    // No input ever arrives here: wait for the next timer, or for ever.
    int ms = timeoutMs < 0 ? 1000 : timeoutMs;
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
    return true;
}

void Beep(void *) {}

Surface &Screen() {
    static Surface screen;
    return screen;
}

}  // namespace

DisplayBackend &HeadlessBackend() {
    static DisplayBackend backend{
        "headless", nullptr, Nothing, Nothing, NothingShown, Nothing, Nothing, Nothing, Nothing, Pump, Beep,
        nullptr, nullptr,  // no desktop clipboard: the layer keeps its own
    };
    return backend;
}

const Surface &ComposeVirtualScreen() {
    EnsureNonClientPainted();
    Surface &screen = Screen();
    SIZE size = ScreenSize();
    screen.Resize(size.cx, size.cy, 0);
    std::fill(screen.pixels.begin(), screen.pixels.end(), PixelFromColorRef(GetSysColor(COLOR_BACKGROUND)));
    for (HWND h : TopLevelWindows()) {
        Window *w = WindowFromHandle(h);
        if (!IsShown(w) || !w->surface) continue;
        const Surface &s = *w->surface;
        for (int y = 0; y < s.height; ++y) {
            int sy = w->rect.top + y;
            if (sy < 0 || sy >= screen.height) continue;
            for (int x = 0; x < s.width; ++x) {
                int sx = w->rect.left + x;
                if (sx < 0 || sx >= screen.width) continue;
                screen.Row(sy)[sx] = s.Row(y)[x];
            }
        }
    }
    return screen;
}

}  // namespace w32
