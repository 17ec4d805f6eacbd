// The program's name as the layer uses it: it names the directory that
// stands in for the Windows directory ($XDG_CONFIG_HOME/<name>).
#pragma once

#include <string>

namespace w32 {

// Set once at start-up; an empty or null name restores the default, "wkorvors".
void SetProgramName(const char *name);
const std::string &ProgramName();

}  // namespace w32
