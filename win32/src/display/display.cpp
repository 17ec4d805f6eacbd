// Choosing the display back-end from a small table of those the layer
// knows, and what every part of the layer asks of the chosen one.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/backend.h"
#include "gdi/dc.h"
#include "gdi/surface.h"

namespace w32 {

DisplayBackend &HeadlessBackend();

namespace {

bool HasDesktop() {
    const char *x = getenv("DISPLAY");
    const char *wayland = getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool Always() { return true; }

std::string DirectoryOf(const char *path) {
    std::string dir(path);
    size_t slash = dir.find_last_of('/');
    return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

// The SDL display lives in a module of its own, beside the program or
// beside this library (as both are in the build tree and in an installed
// tree, where the program's folder and the libraries' differ); only
// W32_SDL_MODULE names another.  No path is fixed at build time, so a
// tree moved elsewhere loads its own module.  Null, with the reason in
// `why`, when the module or the desktop display cannot be opened.
DisplayBackend *LoadSdlBackend(std::string *why) {
    using Entry = DisplayBackend *(*)(std::string *why);
    std::vector<std::string> candidates;
    if (const char *m = getenv("W32_SDL_MODULE"); m != nullptr && *m != '\0') candidates.push_back(m);
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        candidates.push_back(DirectoryOf(self) + "libw32sdl.so");
    }
    Dl_info library{};
    if (dladdr(reinterpret_cast<void *>(&DirectoryOf), &library) != 0 && library.dli_fname != nullptr)
        candidates.push_back(DirectoryOf(library.dli_fname) + "libw32sdl.so");
    *why = "libw32sdl.so is missing";
    for (const std::string &path : candidates) {
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            *why = dlerror();
            continue;
        }
        auto backend = reinterpret_cast<Entry>(dlsym(module, "w32_sdl_backend"));
        if (backend == nullptr) continue;
        why->clear();
        return backend(why);
    }
    return nullptr;
}

DisplayBackend *CreateHeadless(std::string *) { return &HeadlessBackend(); }

const BackendEntry kBackends[] = {
    {"sdl", HasDesktop, LoadSdlBackend},
    {"headless", Always, CreateHeadless},
};

const BackendEntry *FindBackend(const char *name) {
    for (const BackendEntry &entry : kBackends)
        if (strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// A display that was named (by W32_BACKEND or the desktop's DISPLAY and
// WAYLAND_DISPLAY) and cannot be opened ends the program: falling back to
// the headless display would leave it running where no one sees it.
[[noreturn]] void NoDisplay(const std::string &why) {
    fprintf(stderr, "%s: no display: %s\n", program_invocation_short_name, why.c_str());
    ExitProcess(1);
}

DisplayBackend *Choose() {
    std::string why;
    const char *want = getenv("W32_BACKEND");
    if (want != nullptr && *want != '\0') {
        const BackendEntry *entry = FindBackend(want);
        if (entry == nullptr) NoDisplay("W32_BACKEND=" + std::string(want) + " is not a display (sdl or headless)");
        if (DisplayBackend *chosen = entry->create(&why)) return chosen;
        NoDisplay(why);
    }
    for (const BackendEntry &entry : kBackends) {
        if (!entry.available()) continue;
        if (DisplayBackend *chosen = entry.create(&why)) return chosen;
        NoDisplay(why);
    }
    return CreateHeadless(&why);
}

}  // namespace

DisplayBackend &Display() {
    static DisplayBackend *chosen = Choose();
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

SIZE ScreenSize() {
    DisplayBackend &d = Display();
    return d.screenSize(d.data);
}

int DisplayScale() {
    static const int scale = [] {
        DisplayBackend &d = Display();
        return d.scale != nullptr ? std::clamp(d.scale(d.data), 1, kLargestScale) : 1;
    }();
    return scale;
}

int ScaleFromText(const char *text) {
    if (text == nullptr || *text == '\0') return 0;
    char *end = nullptr;
    long n = strtol(text, &end, 10);
    return *end == '\0' && n >= 1 && n <= kLargestScale ? int(n) : 0;
}

int ScaleAsked() {
    static const int asked = [] {
        const char *text = getenv("W32_SCALE");
        const int n = ScaleFromText(text);
        if (n == 0 && text != nullptr && *text != '\0')
            fprintf(stderr, "W32_SCALE=%s is not a scale from 1 to %d; ignored\n", text, kLargestScale);
        return n;
    }();
    return asked;
}

namespace {
// GDI's screen DCs measure the screen that the display shows.
const bool screenSizeTold = (SetScreenSizeSource(&ScreenSize), true);
}  // namespace

}  // namespace w32
