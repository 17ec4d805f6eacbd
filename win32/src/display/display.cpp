// Choosing the display back-end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "display/backend.h"

namespace w32 {

DisplayBackend &HeadlessBackend();
DisplayBackend *SdlBackend();  // null when no SDL display can be opened
SIZE SdlScreenSize();

DisplayBackend &Display() {
    static DisplayBackend *chosen = nullptr;
    if (chosen != nullptr) return *chosen;
    const char *want = getenv("W32_BACKEND");
    if (want != nullptr && *want != '\0' && strcmp(want, "headless") != 0 && strcmp(want, "sdl") != 0)
        fprintf(stderr, "W32_BACKEND=%s is not a display; using headless\n", want);
    bool haveDisplay = (getenv("DISPLAY") && *getenv("DISPLAY")) || (getenv("WAYLAND_DISPLAY") && *getenv("WAYLAND_DISPLAY"));
    bool trySdl = want ? strcmp(want, "sdl") == 0 : haveDisplay;
    if (trySdl) chosen = SdlBackend();
    if (chosen == nullptr) {
        if (want && strcmp(want, "sdl") == 0) fprintf(stderr, "the SDL display is not available; using headless\n");
        chosen = &HeadlessBackend();
    }
    return *chosen;
}

// Headless windows live on a fixed virtual screen; real ones on the desktop.
SIZE ScreenSize() {
    if (strcmp(Display().name, "sdl") == 0) return SdlScreenSize();
    return SIZE{1024, 768};
}

}  // namespace w32
