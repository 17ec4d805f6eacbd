// Start-up information the process entry point records for the program.
#pragma once

#include <string>

namespace w32 {

void SetProcessStartup(const std::string &commandLine, int showCommand, bool fromEnvironment);

// The program WinExec starts for a program name written for Windows;
// by default the name itself.
std::string MapProgramName(const std::string &name);

}  // namespace w32
