/*
 * Runs programs on a private X server and observes them from outside, mostly through command-line
 * tools whose output is parsed here. Start has to come first, since the tools and the launched
 * programs find the server through DISPLAY. Launch hands back a process and a pipe from its
 * stdout, which WaitExit and ReadOutput then use. Pictures arrive as PPM data from a command and
 * become an Image that AllOf and SameArea examine. Failures come back as empty or zero values or
 * false, not as exceptions.
 */
#include "desktop.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

#include "text_files.h"
#include "xvfb.h"

namespace desktop {
namespace {

korvo_test::Xvfb g_server;

const auto &Quoted = korvo_test::ShellQuoted;

// Reads a binary PPM (P6, maxval 255) as ImageMagick writes it.
Image ReadPpm(FILE *f) {
    Image img;
    char magic[3] = {};
    int maxval = 0;
    if (fscanf(f, "%2s %d %d %d", magic, &img.width, &img.height, &maxval) != 4 || strcmp(magic, "P6") != 0 ||
        maxval != 255) {
        return Image{};
    }
    // Exactly one byte is skipped, because the first pixel bytes may themselves have the value of
    // a space or newline.
    fgetc(f);  // the single whitespace after the header
    img.rgb.resize(size_t(img.width) * size_t(img.height) * 3);
    if (fread(img.rgb.data(), 1, img.rgb.size(), f) != img.rgb.size()) return Image{};
    return img;
}

// The command's exit status is ignored: one that fails without writing a full picture yields an
// Image of width 0.
Image ImageFromCommand(const std::string &command) {
    FILE *f = popen(command.c_str(), "r");
    if (f == nullptr) return Image{};
    Image img = ReadPpm(f);
    pclose(f);
    return img;
}

}  // namespace

uint32_t Image::At(int x, int y) const {
    // No 24-bit colour equals this value, so AllOf fails for an area that reaches outside the
    // image.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    // Rows follow each other without padding: in an image 10 wide, pixel (2, 1) starts at byte (10
    // + 2) * 3 = 36.
    const uint8_t *p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

bool Start(std::string *why, int sizeFactor, int dpi) { return g_server.Start(why, sizeFactor, dpi); }

void Stop() { g_server.Stop(); }

Program Launch(const std::string &exe, const std::vector<std::string> &env) {
    int fds[2];
    Program p;
    if (pipe(fds) != 0) return p;
    p.pid = fork();
    if (p.pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        // putenv keeps the pointer it is given, hence the copy.
        for (const std::string &e : env) putenv(strdup(e.c_str()));
        execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers inherited
        // from the test process.
        _exit(127);
    }
    // While the parent held this end open, the pipe would never report end of file.
    close(fds[1]);
    p.output = fds[0];
    // Lets ReadOutput return at once when a running program has written nothing new.
    fcntl(p.output, F_SETFL, O_NONBLOCK);
    return p;
}

// Also reaps the process, so the pid must not be waited for again. Death by a signal gives -1,
// just as running out of time does.
int WaitExit(Program &p, int ms) {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(p.pid, &status, WNOHANG) == p.pid; }, ms);
    if (!ended) {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes what it returns out of the pipe, so a caller polling for text has to append the pieces.
std::string ReadOutput(Program &p) {
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(p.output, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
}

// Reads until every holder of the pipe has closed it, so a command left in the background must
// redirect its stdout or this waits for it.
std::string Shell(const std::string &command) {
    FILE *f = popen(command.c_str(), "r");
    if (f == nullptr) return "";
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}

// The anchors keep longer titles that merely contain this one from matching. With no match the
// output is empty and strtoul gives 0.
unsigned long FindWindow(const std::string &title) {
    std::string out = Shell("timeout 5 xdotool search --sync --onlyvisible --name " + Quoted("^" + title + "$") +
                          " 2>/dev/null");
    return strtoul(out.c_str(), nullptr, 10);
}

std::vector<unsigned long> VisibleWindowsOf(const std::string &className) {
    std::istringstream in(Shell("xdotool search --onlyvisible --class " + Quoted(className) + " 2>/dev/null"));
    std::vector<unsigned long> ids;
    for (unsigned long id; in >> id;) ids.push_back(id);
    return ids;
}

// Picks the four known keys from lines such as "WIDTH=640"; if the tool fails, all stay 0, a size
// that AllOf and SameArea reject.
Geometry GeometryOf(unsigned long window) {
    Geometry g;
    std::istringstream in(Shell("xdotool getwindowgeometry --shell " + std::to_string(window)));
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        int value = atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

// The depth of 8 gives the maxval of 255 that ReadPpm insists on.
Image Screenshot() { return ImageFromCommand("import -window root -depth 8 ppm:- 2>/dev/null"); }

Image ReadImage(const std::string &path) { return ImageFromCommand("convert " + Quoted(path) + " -depth 8 ppm:- 2>/dev/null"); }

bool AllOf(const Image &image, Geometry r, uint32_t color) {
    if (r.width <= 0 || r.height <= 0) return false;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (image.At(x, y) != color) return false;
    return true;
}

bool SameArea(const Image &a, const Image &b, Geometry r) {
    if (r.width <= 0 || r.height <= 0) return false;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

bool SendDeleteWindow(unsigned long window) {
    Display *d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. Success means
    // it was sent, not that the program acted on it.
    Status ok = XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return ok != 0;
}

}  // namespace desktop
