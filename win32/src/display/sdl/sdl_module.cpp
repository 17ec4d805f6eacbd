// The entry points of the SDL display module, which the layer loads only
// when a desktop display is wanted, so that programs on the headless
// display never pay for loading SDL and the window system's libraries.
#include "display/backend.h"

namespace w32 {
DisplayBackend *SdlBackend();
}  // namespace w32

extern "C" __attribute__((visibility("default"))) w32::DisplayBackend *w32_sdl_backend() { return w32::SdlBackend(); }
