// Choosing the display back-end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "display/backend.h"
#include "gdi/dc.h"

namespace w32 {

DisplayBackend &HeadlessBackend();

namespace {

using BackendEntry = DisplayBackend *(*)();
using ScreenSizeEntry = SIZE (*)();
ScreenSizeEntry sdlScreenSize = nullptr;

// The SDL display lives in a module of its own, beside the program or in
// the directory it was built in; W32_SDL_MODULE names another.
DisplayBackend *LoadSdlBackend() {
    std::vector<std::string> candidates;
    if (const char *m = getenv("W32_SDL_MODULE"); m != nullptr && *m != '\0') candidates.push_back(m);
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string dir(self);
        dir.erase(dir.find_last_of('/') + 1);
        candidates.push_back(dir + "libw32sdl.so");
    }
#ifdef W32_MODULE_DIR
    candidates.push_back(W32_MODULE_DIR "/libw32sdl.so");
#endif
    for (const std::string &path : candidates) {
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) continue;
        auto backend = reinterpret_cast<BackendEntry>(dlsym(module, "w32_sdl_backend"));
        sdlScreenSize = reinterpret_cast<ScreenSizeEntry>(dlsym(module, "w32_sdl_screen_size"));
        if (backend == nullptr || sdlScreenSize == nullptr) continue;
        return backend();
    }
    return nullptr;
}

}  // namespace

DisplayBackend &Display() {
    static DisplayBackend *chosen = nullptr;
    if (chosen != nullptr) return *chosen;
    const char *want = getenv("W32_BACKEND");
    if (want != nullptr && *want != '\0' && strcmp(want, "headless") != 0 && strcmp(want, "sdl") != 0)
        fprintf(stderr, "W32_BACKEND=%s is not a display; using headless\n", want);
    bool haveDisplay = (getenv("DISPLAY") && *getenv("DISPLAY")) || (getenv("WAYLAND_DISPLAY") && *getenv("WAYLAND_DISPLAY"));
    bool trySdl = want ? strcmp(want, "sdl") == 0 : haveDisplay;
    if (trySdl) chosen = LoadSdlBackend();
    if (chosen == nullptr) {
        if (want && strcmp(want, "sdl") == 0) fprintf(stderr, "the SDL display is not available; using headless\n");
        chosen = &HeadlessBackend();
    }
    return *chosen;
}

namespace {
std::string &OwnClipboard() {
    static std::string clipboard;
    return clipboard;
}
}  // namespace

void SetClipboardText(const std::string &text) {
    DisplayBackend &d = Display();
    if (d.setClipboardText != nullptr)
        d.setClipboardText(d.data, text.c_str());
    else
        OwnClipboard() = text;
}

std::string GetClipboardText() {
    DisplayBackend &d = Display();
    std::string text;
    if (d.getClipboardText != nullptr && d.getClipboardText(d.data, &text)) return text;
    return d.getClipboardText != nullptr ? std::string() : OwnClipboard();
}

// Headless windows live on a fixed virtual screen; real ones on the desktop.
SIZE ScreenSize() {
    if (strcmp(Display().name, "sdl") == 0 && sdlScreenSize != nullptr) return sdlScreenSize();
    return SIZE{1024, 768};
}

namespace {
// GDI's screen DCs measure the screen that the display shows.
const bool screenSizeTold = (SetScreenSizeSource(&ScreenSize), true);
}  // namespace

}  // namespace w32
