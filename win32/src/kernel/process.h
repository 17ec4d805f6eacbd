// Start-up information the process entry point records for the program,
// and how WinExec reads a Windows command line.
#pragma once

#include <string>
#include <vector>

namespace w32 {

void SetProcessStartup(const std::string &commandLine, int showCommand, bool fromEnvironment);

// Splits a command line into arguments as Windows programs split theirs:
// blanks separate, double quotes group, 2n backslashes before a quote
// give n and the quote groups, 2n+1 give n and a literal quote, and ""
// inside quotes is a literal quote.  Nothing is expanded; no shell runs.
std::vector<std::string> SplitCommandLine(const char *line);

// The command that starts in place of a Windows one: the accessories this
// system lacks ("write", "notepad") become the desktop's document opener
// (xdg-open, or the program W32_WRITE names), on the same files; a bare
// file name missing from the working directory is taken from beside the
// program or from its data folder when it is there.
std::vector<std::string> MapCommand(const std::vector<std::string> &args);

// True when the command names one of those accessories.
bool IsAccessoryCommand(const std::vector<std::string> &args);

// Shows a document in the layer's own read-only viewer; false when it
// cannot (the file cannot be read).  The window system sets it at start-up:
// an accessory whose opener fails or is missing shows its file there.
using DocumentViewer = bool (*)(const std::string &path);
void SetDocumentViewer(DocumentViewer viewer);

}  // namespace w32
