// Start-up and idle figures of the program on the SDL display.
//
// Start-up: from fork to the main window mapped with its menu bar and
// client area painted, seen through X (the first pixels of both that the
// X server holds).  Idle: CPU time the process uses over ten seconds with
// its main window open, from /proc/PID/stat.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop.h"

namespace {

double NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

unsigned long Pixel(Display *d, Window w, int x, int y) {
    XImage *img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return ~0UL;
    unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

// Milliseconds from launch to the painted main window; negative on failure.
double TimeToPaintedWindow(Display *d, desktop::Program *out) {
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    double start = NowMs();
    *out = desktop::Launch(WKORVORS_EXE, {"W32_BACKEND=sdl"});
    Window mapped = 0;
    while (NowMs() - start < 5000) {
        // SDL maps a short-lived window of its own first: follow the
        // latest one.
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect) mapped = e.xmap.window;
            if (e.type == UnmapNotify && e.xunmap.window == mapped) mapped = 0;
        }
        // Menu bar grey at its left end, white client area below it.
        if (mapped != 0 && Pixel(d, mapped, 2, 2) == 0xC0C0C0 && Pixel(d, mapped, 40, 60) == 0xFFFFFF)
            return NowMs() - start;
        usleep(500);
    }
    return -1;
}

double CpuSeconds(pid_t pid) {
    std::string stat = desktop::Shell("cat /proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos) return -1;
    unsigned long utime = 0, stime = 0;
    // Fields after the command: state is 3rd, utime 14th, stime 15th.
    if (sscanf(stat.c_str() + paren + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
    std::string why;
    if (!desktop::Start(&why)) {
        fprintf(stderr, "sdl_display_bench: %s\n", why.c_str());
        return 1;
    }
    Display *d = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreErrors);
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        desktop::Program p;
        double ms = TimeToPaintedWindow(d, &p);
        bool last = run == 20;
        if (last && ms >= 0) {
            double before = CpuSeconds(p.pid);
            sleep(10);
            double after = CpuSeconds(p.pid);
            printf("idle CPU over 10 s: %.3f s (%.2f %%)\n", after - before, (after - before) * 10.0);
        }
        kill(p.pid, SIGTERM);
        waitpid(p.pid, nullptr, 0);
        usleep(300 * 1000);  // let the X server finish with the last client
        if (ms < 0) {
            fprintf(stderr, "sdl_display_bench: run %d: no painted main window\n", run);
            continue;
        }
        if (run > 0) times.push_back(ms);  // the first run warms the file cache
    }
    XCloseDisplay(d);
    desktop::Stop();
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    printf("start to painted main window: median %.1f ms, min %.1f ms, max %.1f ms over %zu runs\n",
           times[times.size() / 2], times.front(), times.back(), times.size());
    return 0;
}
