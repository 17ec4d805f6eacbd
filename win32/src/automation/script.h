#pragma once

namespace w32 {
// Reads a W32_SCRIPT file and feeds it to the program at idle points; a
// malformed line ends the process with status 2, a used-up script with 3.
bool LoadScript(const char *path);
}  // namespace w32
