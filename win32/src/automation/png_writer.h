// Writing a surface as a PNG file: the snapshots of scripts and tests.
#pragma once

#include "gdi/surface.h"

namespace w32 {

bool WriteSurfacePng(const Surface &surface, const char *path);

}  // namespace w32
