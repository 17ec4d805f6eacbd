// Extensions of the layer that are not part of Win32: what start-up,
// embedded resources and tests need.  Win32 programs never include this.
#pragma once

#include <windows.h>

#include <cstddef>

extern "C" {
// Called by the sources that cmake/W32Resources.cmake generates.
void w32_register_resources(const unsigned char *data, size_t size);
}

namespace w32 {

// Destroys every window, class, timer, menu and queued message, so that a
// test can run a program's WinMain again in the same process.
void ResetLayer();

}  // namespace w32
