// The headless display: a fixed virtual screen of 1024x768 that holds the
// top-level windows' surfaces.  Nothing is shown; snapshots compose the
// screen as a user would see it, at the scale W32_SCALE asks for.
#include <time.h>

#include <algorithm>

#include "display/backend.h"
#include "gdi/surface.h"

namespace w32 {
namespace {

constexpr SIZE kScreen{1024, 768};

bool Pump(void *, std::vector<InputEvent> *, bool wait, int timeoutMs) {
    if (!wait) return true;
    // No input ever arrives here: wait for the next timer, or for ever.
    int ms = timeoutMs < 0 ? 1000 : timeoutMs;
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
    return true;
}

SIZE ScreenSizeOf(void *) { return kScreen; }

int ScaleOf(void *) { return ScaleAsked() > 0 ? ScaleAsked() : 1; }

Surface &Screen() {
    static Surface screen;
    return screen;
}

}  // namespace

DisplayBackend &HeadlessBackend() {
    // No windows to make, show or sound: only the screen's size, its
    // scale and the wait for input.  No desktop clipboard either: the
    // layer keeps its own.
    static DisplayBackend backend{
        .name = "headless",
        .pumpEvents = Pump,
        .screenSize = ScreenSizeOf,
        .scale = ScaleOf,
    };
    return backend;
}

const Surface &ComposeHeadlessScreen(const std::vector<TopLevelView> &backToFront, SIZE size, int scale) {
    Surface &screen = Screen();
    screen.Resize(size.cx * scale, size.cy * scale, 0);
    std::fill(screen.pixels.begin(), screen.pixels.end(), PixelFromColorRef(GetSysColor(COLOR_BACKGROUND)));
    for (const TopLevelView &w : backToFront) {
        if (!(w.style & WS_VISIBLE) || w.surface == nullptr) continue;
        if (scale > 1 && w.surface->scale != scale) continue;  // not drawn at this scale
        const Surface &s = scale > 1 ? *w.surface->scaled : *w.surface;
        for (int y = 0; y < s.height; ++y) {
            int sy = w.rect.top * scale + y;
            if (sy < 0 || sy >= screen.height) continue;
            for (int x = 0; x < s.width; ++x) {
                int sx = w.rect.left * scale + x;
                if (sx < 0 || sx >= screen.width) continue;
                screen.Row(sy)[sx] = s.Row(y)[x];
            }
        }
    }
    return screen;
}

}  // namespace w32
