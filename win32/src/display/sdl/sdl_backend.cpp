// Bringing up the SDL display, and the size of the desktop it shows.
#include <stdlib.h>
#include <string.h>

#include <string>

#include <algorithm>

#include "display/sdl/sdl_display.h"
#include "gdi/surface.h"

// Last: its macros (None, Bool, Status) would clash with the layer's names.
#include <X11/Xlib.h>

namespace w32 {
namespace sdl {
namespace {

XErrorHandler previousXErrorHandler = nullptr;

// A window the layer has just destroyed can still be named by a request
// SDL sends for it (raising, focus, state); the X server then answers
// BadWindow, and Xlib's default handler would end the program.  Such
// errors say only that the window is gone.
int IgnoreVanishedWindows(::Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

void SetClipboard(void *, const char *text) { SDL_SetClipboardText(text); }

bool GetClipboard(void *, std::string *text) {
    char *got = SDL_GetClipboardText();
    if (got == nullptr) return false;
    *text = got;
    SDL_free(got);
    return true;
}

// The desktop has a bell of its own only through the window system, which
// SDL does not reach; a beep stays silent here.
void Beep(void *) {}

}  // namespace

DisplayState &State() {
    static DisplayState state;
    return state;
}

}  // namespace sdl

namespace sdl {
namespace {

bool IsSet(const char *name) {
    const char *v = getenv(name);
    return v != nullptr && *v != '\0';
}

// The displays the environment names, as a user would write them.
std::string NamedDisplays() {
    std::string named;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!IsSet(name)) continue;
        if (!named.empty()) named += " nor ";
        named += std::string(name) + "=" + getenv(name);
    }
    return named.empty() ? std::string("the default display") : named;
}

// The video drivers SDL may try: those of the displays the environment
// names, never SDL's off-screen one, where no one would see the windows.
// SDL_VIDEODRIVER in the environment wins.  False, with the reason, when
// SDL would meet a Wayland compositor it cannot work with: without a seat
// SDL 2.26 crashes in SDL_Init; where an X display is named too, SDL is
// kept to it.
bool ChooseDrivers(std::string *why) {
    const char *driver = getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0' && strcmp(driver, "wayland") != 0) return true;
    const bool onlyWayland = driver != nullptr && *driver != '\0';
    bool x11 = !onlyWayland && IsSet("DISPLAY");
    bool wayland = onlyWayland || IsSet("WAYLAND_DISPLAY");
    if (wayland) {
        const WaylandOffer offer = AskWayland();
        State().ownFrames = offer.reached && !offer.serverFrames;
        if (offer.reached && !offer.seat) {
            wayland = false;
            if (!x11) {
                *why = "WAYLAND_DISPLAY=" + std::string(IsSet("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "wayland-0") +
                       " has no seat: no keyboard or mouse reaches its windows";
                return false;
            }
        }
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    return true;
}

// SDL 2.26 replaces the reason its video start failed with a later error
// of its clean-up; the first error it logs on the way is the reason.
std::string *firstError = nullptr;

void KeepFirstError(void *, int category, SDL_LogPriority, const char *message) {
    if (category == SDL_LOG_CATEGORY_ERROR && firstError != nullptr && firstError->empty()) *firstError = message;
}

bool StartSdl(std::string *why) {
    SDL_LogOutputFunction previous = nullptr;
    void *previousData = nullptr;
    SDL_LogGetOutputFunction(&previous, &previousData);
    const SDL_LogPriority priority = SDL_LogGetPriority(SDL_LOG_CATEGORY_ERROR);
    std::string reason;
    firstError = &reason;
    SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, SDL_LOG_PRIORITY_DEBUG);
    SDL_LogSetOutputFunction(KeepFirstError, nullptr);
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    SDL_LogSetOutputFunction(previous, previousData);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, priority);
    firstError = nullptr;
    if (!started) *why = "cannot open " + NamedDisplays() + ": " + (reason.empty() ? SDL_GetError() : reason);
    return started;
}

}  // namespace
}  // namespace sdl

DisplayBackend *SdlBackend(std::string *why) {
    // Interrupts end the program as any other; SDL would turn them into a
    // quit event that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that activates a window is also a click in it, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL 2.26 keeps the libdecor frame of a destroyed Wayland window, and
    // the compositor's next word to it (a change of focus) reaches freed
    // memory; windows there get the compositor's own decorations, where it
    // has them.  SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=1 in the environment wins.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // Before SDL starts, so that SDL keeps it as the handler it restores.
    sdl::previousXErrorHandler = XSetErrorHandler(sdl::IgnoreVanishedWindows);
    sdl::ChooseAppId();
    if (!sdl::ChooseDrivers(why) || !sdl::StartSdl(why)) return nullptr;
    // Gives the desktop back its settings and closes the bus connections.
    atexit(SDL_Quit);
    SDL_StartTextInput();
    const char *driver = SDL_GetCurrentVideoDriver();
    sdl::State().wayland = driver != nullptr && strcmp(driver, "wayland") == 0;
    if (!sdl::State().wayland) sdl::State().ownFrames = false;
    // On X11 frames go straight to the server; a GPU renderer behind the
    // window surface costs a tenth of a second at start and gains nothing.
    // SDL's Wayland driver has no such path: without the renderer its
    // windows never show.
    if (driver != nullptr && strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl::State().scale = sdl::ChooseScale();
    static DisplayBackend backend{
        .name = "sdl",
        .windowCreated = sdl::WindowCreated,
        .windowDestroyed = sdl::WindowDestroyed,
        .windowShown = sdl::WindowShown,
        .windowMoved = sdl::WindowMoved,
        .windowRaised = sdl::WindowRaised,
        .captionChanged = sdl::CaptionChanged,
        .present = sdl::Present,
        .pumpEvents = sdl::PumpEvents,
        .beep = sdl::Beep,
        .setClipboardText = sdl::SetClipboard,
        .getClipboardText = sdl::GetClipboard,
        .screenSize = sdl::ScreenSize,
        .scale = sdl::Scale,
    };
    return &backend;
}

namespace sdl {

SIZE ScreenSize(void *) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return SIZE{1024, 768};
    return SIZE{std::max(1, ToLayer(bounds.w)), std::max(1, ToLayer(bounds.h))};
}

int Scale(void *) { return State().scale; }

namespace {

// 1 below 168 dots per inch, 2 from there to 264, and so on: a screen
// of about 192 is shown at twice the size.
// The density is held to the scales there are before it becomes a whole
// number: Xft.dpi may say anything strtod reads (1e300, inf, nan).
int ScaleForDpi(double dpi) {
    if (!(dpi > 0)) return 1;
    return int(std::min(dpi / 96 + 0.25, double(kLargestScale)));
}

struct XDensity {
    double resource = 0;  // Xft.dpi, which desktops set (xrdb) for dense screens
    double screen = 0;    // the X screen's pixels per inch across
};

XDensity XDensityOf() {
    XDensity d;
    ::Display *x = XOpenDisplay(nullptr);
    if (x == nullptr) return d;
    if (const char *resources = XResourceManagerString(x)) {
        for (const char *line = resources; line != nullptr && *line != '\0';) {
            const char *next = strchr(line, '\n');
            if (strncmp(line, "Xft.dpi:", 8) == 0) d.resource = strtod(line + 8, nullptr);
            line = next != nullptr ? next + 1 : nullptr;
        }
    }
    const int screen = DefaultScreen(x);
    if (DisplayWidthMM(x, screen) > 0) d.screen = DisplayWidth(x, screen) * 25.4 / DisplayWidthMM(x, screen);
    XCloseDisplay(x);
    return d;
}

}  // namespace

int ChooseScale() {
    if (int asked = ScaleAsked()) return asked;
    // A Wayland compositor enlarges the windows of programs that do not
    // ask for dense buffers (SDL does not here) by itself.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || strcmp(driver, "x11") != 0) return 1;
    if (int gdk = ScaleFromText(getenv("GDK_SCALE"))) return gdk;
    const XDensity x = XDensityOf();
    if (x.resource > 0) return ScaleForDpi(x.resource);
    // The monitor's size as RandR reports it, else the screen's.
    float horizontal = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) == 0 && horizontal > 0) return ScaleForDpi(horizontal);
    return x.screen > 0 ? ScaleForDpi(x.screen) : 1;
}

}  // namespace sdl
}  // namespace w32
