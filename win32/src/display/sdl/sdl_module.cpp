// The entry points of the SDL display module, which the layer loads only
// when a desktop display is wanted, so that programs on the headless
// display never pay for loading SDL and the window system's libraries.
#include "display/backend.h"

namespace w32 {
// Null, with the reason in `why`, when no desktop display can be opened.
DisplayBackend *SdlBackend(std::string *why);
}  // namespace w32

extern "C" __attribute__((visibility("default"))) w32::DisplayBackend *w32_sdl_backend(std::string *why) {
    return w32::SdlBackend(why);
}
