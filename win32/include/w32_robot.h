// The robot: tests drive a real Win32 program as a user would, with the
// same actions as W32_SCRIPT, and read windows, focus, pixels and traces.
//
// Steps queue up and run in order, one at each idle point of the program
// (when it waits for input with nothing else pending).  Then() runs a
// check there.  When the steps are used up and the program waits again,
// the robot asks it to quit with exit code 3 and UsedUp() becomes true.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace w32::robot {

void Key(const std::string &spec);       // "Return", "Shift+Tab", "Alt+F4", "F10"
void Type(const std::string &text);
void Click(int x, int y);                // client coordinates of the active window
void ClickControl(int id);               // centre of the active window's control
void Menu(const std::string &popup, const std::string &item);
void Resize(int width, int height);      // the active window's outer size
void Minimize();
void Restore();
void Close();                            // the active window's close box
void Snapshot(const std::string &pngPath);
void Dump(const std::string &path);
void Then(std::function<void()> step);
void ClearSteps();

using WinMainProc = int(WINAPI *)(HINSTANCE, HINSTANCE, LPSTR, int);
// Runs the program's WinMain as the start-up would, feeding the steps.
int Run(WinMainProc winMain, const char *commandLine = "", int showCommand = SW_SHOWDEFAULT);
bool UsedUp();

// Called with a message when a step cannot be carried out (default:
// print it and abort).  Tests route it to their failure reporting.
void OnFailure(std::function<void(const std::string &)> handler);

// Reading the screen.
std::string DumpTree();
COLORREF ScreenPixel(int x, int y);               // the composed virtual screen
COLORREF ClientPixel(HWND window, int x, int y);  // a window's client area
bool SaveScreen(const std::string &pngPath);

}  // namespace w32::robot
