// A private X desktop (Xvfb) for running programs on the SDL display, and
// the tools a person at it would use: finding windows, typing, clicking,
// taking screenshots, closing windows through the window manager protocol.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// What a screenshot shows of the program: the height of a window's menu
// bar, and the white of a client area.
constexpr int kMenuBarHeight = 19;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const;  // 0xRRGGBB
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Program {
    pid_t pid = -1;
    int output = -1;  // the program's stdout
};

// Starts the desktop's X server (tests/fixtures/xvfb.h), its screen
// `sizeFactor` times the usual size at `dpi` dots per inch (0: Xvfb's
// own), and points DISPLAY at it; false when it cannot be started.
bool Start(std::string *why, int sizeFactor = 1, int dpi = 0);
void Stop();

// Runs `exe` with extra environment entries ("NAME=value").
Program Launch(const std::string &exe, const std::vector<std::string> &env);
// The exit status, or -1 when the program has not ended within `ms`
// (it is then killed).
int WaitExit(Program &p, int ms);
// Everything the program has written so far (after it ended: all of it).
std::string ReadOutput(Program &p);

// Output of a shell command run on the desktop.
std::string Shell(const std::string &command);

// The window whose title is exactly `title`, waiting up to a few seconds;
// 0 when none appears.
unsigned long FindWindow(const std::string &title);
std::vector<unsigned long> VisibleWindowsOf(const std::string &className);
Geometry GeometryOf(unsigned long window);

Image Screenshot();
Image ReadImage(const std::string &path);
// True when every pixel of `r` in `image` is `color`.
bool AllOf(const Image &image, Geometry r, uint32_t color);
bool SameArea(const Image &a, const Image &b, Geometry r);

// What a window manager's close button does: WM_DELETE_WINDOW.
bool SendDeleteWindow(unsigned long window);

// Polls `condition` until it holds or `ms` pass.
template <typename F>
bool WaitFor(F condition, int ms);

}  // namespace desktop

#include <time.h>

template <typename F>
bool desktop::WaitFor(F condition, int ms) {
    for (int waited = 0;; waited += 50) {
        if (condition()) return true;
        if (waited >= ms) return false;
        timespec ts{0, 50 * 1000000L};
        nanosleep(&ts, nullptr);
    }
}
