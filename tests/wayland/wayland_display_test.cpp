// The SDL display on Wayland: the program opens its window on weston's
// headless back-end, is typed at and clicked through W32_SCRIPT (weston has
// no tool that injects input), and its pixels are read back with weston's
// screenshooter.  The compositor places the window itself and draws no
// frame around it: the window shows the layer's own.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "desktop.h"
#include "scratch_directory.h"

using namespace desktop;

namespace {

// The main window's menu bar and client area on the 1024x768 headless
// screen: what a desktop window shows of it.
const Geometry kShownPart{36, 47, 760, 549};
// The whole main window there, frame and caption included: what weston,
// which draws no frames, shows.
const Geometry kWholeWindow{32, 24, 768, 576};

std::string ReadAll(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WaylandDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v weston").empty()) GTEST_SKIP() << "weston is not installed";
        scratchDirectory_ = std::make_unique<korvo_test::TempDirectory>("wayland-display");
        scratch_ = scratchDirectory_->path();
        runtime_ = scratch_ + "/runtime";
        ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
        socket_ = "wk-" + std::to_string(getpid());
        if (WithPointer()) {
            pointer_ = scratch_ + "/pointer";
            ASSERT_EQ(mkfifo(pointer_.c_str(), 0600), 0);
        }
        weston_ = fork();
        if (weston_ == 0) {
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            if (!pointer_.empty()) setenv("WESTON_SEAT_POINTER", pointer_.c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::string log = scratch_ + "/weston.log";
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            std::string socket = "--socket=" + socket_, modules = "--modules=" WESTON_SEAT_MODULE;
            // --debug lets the screenshooter in; pixman renders what it reads.
            // Without the seat module weston's headless back-end has no seat.
            execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", "--width=1024",
                   "--height=768", "--idle-time=0", "--debug", socket.c_str(),
                   WithSeat() ? modules.c_str() : static_cast<char *>(nullptr), static_cast<char *>(nullptr));
            _exit(127);
        }
        ASSERT_GT(weston_, 0);
        ASSERT_TRUE(WaitFor([&] { return access((runtime_ + "/" + socket_).c_str(), F_OK) == 0; }, 10000))
            << ReadAll(scratch_ + "/weston.log");
    }
    virtual bool WithSeat() const { return true; }
    // A pointer that Pointer() drives (weston_seat.c).
    virtual bool WithPointer() const { return false; }
    void Pointer(const std::string &lines) {
        std::ofstream(pointer_) << lines << std::flush;
        // The compositor and the program take their turns.
        usleep(100000);
    }
    void TearDown() override {
        if (weston_ > 0) {
            kill(weston_, SIGTERM);
            waitpid(weston_, nullptr, 0);
        }
        scratchDirectory_.reset();
    }

    // On Wayland SDL draws through the GL libraries (Mesa), which leak a
    // little and are unloaded before the leak check, so that no frame names
    // them; the program's own leaks are checked on the other displays.
    std::vector<std::string> OnWayland() const {
        return {"W32_BACKEND=sdl", "SDL_VIDEODRIVER=wayland", "DISPLAY=", "XDG_RUNTIME_DIR=" + runtime_,
                "WAYLAND_DISPLAY=" + socket_, "WINDIR=" + scratch_, "LSAN_OPTIONS=detect_leaks=0"};
    }

    // The compositor's whole output, or an empty image.
    Image Screenshot() {
        Shell("cd '" + scratch_ + "' && rm -f wayland-screenshot-*.png && env -u DISPLAY XDG_RUNTIME_DIR='" + runtime_ +
              "' WAYLAND_DISPLAY='" + socket_ + "' timeout 5 weston-screenshooter >>'" + scratch_ + "/screenshooter.log' 2>&1");
        std::string shot = Shell("ls '" + scratch_ + "'/wayland-screenshot-*.png 2>/dev/null | head -1");
        if (shot.empty()) return Image{};
        shot.pop_back();
        return ReadImage(shot);
    }

    std::unique_ptr<korvo_test::TempDirectory> scratchDirectory_;
    std::string scratch_, runtime_, socket_, pointer_;
    pid_t weston_ = -1;
};

// Where `part` of `reference` appears in `image`, wherever the compositor
// placed it; false when it does not appear whole.
bool FindArea(const Image &image, const Image &reference, Geometry part, int *x, int *y) {
    for (int top = 0; top + part.height <= image.height; ++top) {
        for (int left = 0; left + part.width <= image.width; ++left) {
            bool same = true;
            for (int dy = 0; same && dy < part.height; ++dy)
                for (int dx = 0; same && dx < part.width; ++dx)
                    same = image.At(left + dx, top + dy) == reference.At(part.x + dx, part.y + dy);
            if (same) {
                *x = left;
                *y = top;
                return true;
            }
        }
    }
    return false;
}

TEST_F(WaylandDisplay, setup_typed_and_pasted_through_the_script_and_the_program_ends_with_status_0) {
    // Setup... from the menu; into the IP field, copied with Ctrl+C and
    // pasted into Username; a click on the menu bar's Help; closed.
    std::string script = scratch_ + "/steps.txt";
    std::ofstream(script) << "menu \"Database\" \"Setup...\"\nkey Tab\nkey Tab\ntype \"127.0.0.9\"\n"
                             "key Shift+Home\nkey Ctrl+C\nkey Tab\ntype \"5432\"\nkey Tab\nkey Ctrl+V\nkey Return\n"
                             "click 80 56\nkey Escape\nclose\n";
    std::vector<std::string> env = OnWayland();
    env.push_back("W32_SCRIPT=" + script);
    Program p = Launch(WKORVORS_EXE, env);
    EXPECT_EQ(WaitExit(p, 20000), 0);
    EXPECT_EQ(ReadAll(scratch_ + "/KORVO.INI"), "[Server]\nIP=127.0.0.9\nPort=5432\nUsername=127.0.0.9\n");
}

// The compositor names the windows and finds their icon by their app id:
// the id of the program's desktop entry, whose Icon is the program's.
TEST_F(WaylandDisplay, windows_carry_the_desktop_entrys_id_as_their_app_id) {
    std::string script = scratch_ + "/steps.txt";
    std::ofstream(script) << "close\n";
    std::string command = "env -u DISPLAY -u SDL_VIDEO_WAYLAND_WMCLASS WAYLAND_DEBUG=client W32_SCRIPT='" + script + "'";
    for (const std::string &e : OnWayland()) command += " '" + e + "'";
    const std::string protocol = Shell("timeout -k 5 20 " + command + " '" WKORVORS_EXE "' 2>&1 >/dev/null");
    EXPECT_NE(protocol.find(".set_app_id(\"org.wkorvors.wkorvors\")"), std::string::npos)
        << protocol.substr(0, 2000);
    EXPECT_EQ(Shell("sed -n 's/^Icon=//p' '" DESKTOP_ENTRY "'"), "wkorvors\n");
}

TEST_F(WaylandDisplay, main_window_shows_the_headless_pixels_where_the_compositor_puts_it) {
    std::string snap = scratch_ + "/snap.txt", png = scratch_ + "/headless.png";
    std::ofstream(snap) << "snapshot \"" << png << "\"\nclose\n";
    Program h = Launch(WKORVORS_EXE, {"W32_BACKEND=headless", "W32_SCRIPT=" + snap, "WINDIR=" + scratch_});
    ASSERT_EQ(WaitExit(h, 10000), 0);
    Image headless = ReadImage(png);
    ASSERT_EQ(headless.width, 1024);

    Program p = Launch(WKORVORS_EXE, OnWayland());
    // Ended however the test ends: nothing here can close it.
    struct Ender {
        Program &p;
        ~Ender() {
            kill(p.pid, SIGTERM);
            WaitExit(p, 5000);
        }
    } ender{p};
    int x = -1, y = -1;
    // The menu bar first: cheap to look for while the window appears.
    Geometry menuBar{kShownPart.x, kShownPart.y, kShownPart.width, 19};
    Image shot;
    bool found = WaitFor([&] { return FindArea(shot = Screenshot(), headless, menuBar, &x, &y); }, 10000);
    ASSERT_TRUE(found) << "the menu bar never appeared on the compositor's output (the last screenshot: " << shot.width
                       << "x" << shot.height << ") " << ReadAll(scratch_ + "/screenshooter.log").substr(0, 400);
    Geometry shown{x, y, kShownPart.width, kShownPart.height};
    bool same = true;
    for (int dy = 0; same && dy < shown.height; ++dy)
        for (int dx = 0; same && dx < shown.width; ++dx)
            same = shot.At(x + dx, y + dy) == headless.At(kShownPart.x + dx, kShownPart.y + dy);
    EXPECT_TRUE(same) << "the client area differs from the headless render";
    // The compositor draws no frame: the window shows the layer's own,
    // caption, border and buttons as the headless render has them.
    int wx = -1, wy = -1;
    EXPECT_TRUE(WaitFor([&] { return FindArea(shot = Screenshot(), headless, kWholeWindow, &wx, &wy); }, 5000))
        << "the window's own frame never appeared as the headless render draws it";
    EXPECT_EQ(wx, x - (kShownPart.x - kWholeWindow.x));
    EXPECT_EQ(wy, y - (kShownPart.y - kWholeWindow.y));
}

class WaylandPointer : public WaylandDisplay {
protected:
    bool WithPointer() const override { return true; }
    void TearDown() override {
        if (launched_.pid > 0) WaitExit(launched_, 0);
        WaylandDisplay::TearDown();
    }
    // The program on the compositor, killed when the test ends unless its
    // pid has been set to -1 (it ended and was waited for).
    Program &LaunchOnWaylandKilledAtEnd() {
        launched_ = Launch(WKORVORS_EXE, OnWayland());
        return launched_;
    }
    Program launched_;
};

// The main window's own frame works as the compositor's would: dragged by
// the caption it moves (the compositor moves it, through SDL's hit test),
// and a click on its close button ends the program.
TEST_F(WaylandPointer, caption_drag_moves_the_window_and_its_close_button_ends_the_program) {
    std::string snap = scratch_ + "/snap.txt", png = scratch_ + "/headless.png";
    std::ofstream(snap) << "snapshot \"" << png << "\"\nclose\n";
    Program h = Launch(WKORVORS_EXE, {"W32_BACKEND=headless", "W32_SCRIPT=" + snap, "WINDIR=" + scratch_});
    ASSERT_EQ(WaitExit(h, 10000), 0);
    Image headless = ReadImage(png);
    ASSERT_EQ(headless.width, 1024);

    Program p = Launch(WKORVORS_EXE, OnWayland());
    // Killed however the test ends, unless it has ended already.
    struct Ender {
        Program &p;
        ~Ender() { WaitExit(p, 0); }
    } ender{p};
    const Geometry menuBar{kShownPart.x, kShownPart.y, kShownPart.width, 19};
    int x = -1, y = -1;
    ASSERT_TRUE(WaitFor([&] { return FindArea(Screenshot(), headless, menuBar, &x, &y); }, 10000));
    // The window's top-left corner on the output.
    const int left = x - (kShownPart.x - kWholeWindow.x), top = y - (kShownPart.y - kWholeWindow.y);
    const int grabX = left + 300, grabY = top + 13;
    // The compositor's move starts once the program has answered the
    // press: the motion comes after it.
    Pointer("move " + std::to_string(grabX) + " " + std::to_string(grabY) + "\npress\n");
    usleep(300000);
    for (int step = 1; step <= 4; ++step)
        Pointer("move " + std::to_string(grabX + 30 * step) + " " + std::to_string(grabY + 20 * step) + "\n");
    Pointer("release\nmove 1010 5\n");
    int movedX = -1, movedY = -1;
    EXPECT_TRUE(WaitFor([&] { return FindArea(Screenshot(), headless, menuBar, &movedX, &movedY) && movedX != x; }, 5000));
    EXPECT_EQ(movedX, x + 120);
    EXPECT_EQ(movedY, y + 80);

    // The close button, at the caption's right end.
    const int closeX = movedX - (kShownPart.x - kWholeWindow.x) + kWholeWindow.width - 9;
    const int closeY = movedY - (kShownPart.y - kWholeWindow.y) + 13;
    Pointer("move " + std::to_string(closeX) + " " + std::to_string(closeY) + "\npress\nrelease\n");
    EXPECT_EQ(WaitExit(p, 10000), 0);
}

// A double-click on the caption's free part maximises the window, as on
// Windows.  The first press of each begins the
// compositor's drag, which takes its release, as a hand's click is.
TEST_F(WaylandPointer, double_click_on_the_caption_maximises_the_window_and_another_restores_it_alive) {
    std::string snap = scratch_ + "/snap.txt", png = scratch_ + "/headless.png";
    std::ofstream(snap) << "snapshot \"" << png << "\"\nclose\n";
    Program h = Launch(WKORVORS_EXE, {"W32_BACKEND=headless", "W32_SCRIPT=" + snap, "WINDIR=" + scratch_});
    ASSERT_EQ(WaitExit(h, 10000), 0);
    const Image headless = ReadImage(png);
    ASSERT_EQ(headless.width, 1024);

    Program &p = LaunchOnWaylandKilledAtEnd();
    // The menu bar's titles: wherever the window is, and however wide.
    const Geometry titles{kShownPart.x, kShownPart.y, 120, 19};
    int x = -1, y = -1;
    ASSERT_TRUE(WaitFor([&] { return FindArea(Screenshot(), headless, titles, &x, &y); }, 10000));
    auto doubleClick = [&](int atX, int atY) {
        Pointer("move " + std::to_string(atX) + " " + std::to_string(atY) + "\npress\n");
        usleep(150000);
        Pointer("release\npress\nrelease\nmove 1010 5\n");
    };
    // The caption is the 19 rows above the menu bar, under the window's
    // top border.
    doubleClick(x + 300, y - 10);
    int mx = -1, my = -1;
    EXPECT_TRUE(WaitFor([&] { return FindArea(Screenshot(), headless, titles, &mx, &my) && mx != x; }, 5000))
        << "the window did not move: not maximised";
    EXPECT_LT(mx, 10) << "the menu bar is not at the output's left edge";
    EXPECT_LT(my, y);

    // Another gives it back its restored size as far as the layer goes, and
    // the program lives on: a size asked for while the compositor still had
    // the window maximised broke the protocol, and the compositor ended the
    // program.
    doubleClick(mx + 300, my - 10);
    usleep(1500000);
    int status = 0;
    EXPECT_EQ(waitpid(p.pid, &status, WNOHANG), 0) << "the program ended";
}

// The smallest rectangle holding every pixel in which two images of one
// size differ.
Geometry DifferingArea(const Image &a, const Image &b) {
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? Geometry{} : Geometry{left, top, right - left + 1, bottom - top + 1};
}

// Alt+Space typed on the seat's keyboard, Alt held past the moment the
// compositor hands the keyboard to the window menu it has just mapped: the
// menu opens and stays open, Escape twice closes it, and the keyboard is
// back with the main window: Alt+Space again, then C (Close), ends the
// program.  (SDL let Alt go as the focus left the main window and pressed
// it again in the menu's: the menu closed at once, and the bar's first
// title was left highlighted.)
TEST_F(WaylandPointer, alt_space_opens_the_window_menu_and_it_stays_open_while_alt_is_held) {
    // The window menu as the headless display draws it: what differs
    // between the main window before and after Alt+Space.
    std::string snap = scratch_ + "/snap.txt", plain = scratch_ + "/plain.png", open = scratch_ + "/menu.png";
    std::ofstream(snap) << "snapshot \"" << plain << "\"\nkey Alt+Space\nsnapshot \"" << open
                        << "\"\nkey Escape\nkey Escape\nclose\n";
    Program h = Launch(WKORVORS_EXE, {"W32_BACKEND=headless", "W32_SCRIPT=" + snap, "WINDIR=" + scratch_});
    ASSERT_EQ(WaitExit(h, 10000), 0);
    const Image before = ReadImage(plain), withMenu = ReadImage(open);
    const Geometry menu = DifferingArea(before, withMenu);
    ASSERT_GT(menu.width, 100);
    ASSERT_GT(menu.height, 100);

    Program &p = LaunchOnWaylandKilledAtEnd();
    Pointer("move 1010 5\n");
    const Geometry menuBar{kShownPart.x, kShownPart.y, kShownPart.width, 19};
    int x = -1, y = -1;
    ASSERT_TRUE(WaitFor([&] { return FindArea(Screenshot(), before, menuBar, &x, &y); }, 10000));
    auto altSpace = [&] {
        Pointer("down 56\ndown 57\nup 57\n");
        usleep(600000);
        Pointer("up 56\n");
    };
    auto menuShown = [&] { return FindArea(Screenshot(), withMenu, menu, &x, &y); };
    altSpace();
    ASSERT_TRUE(WaitFor(menuShown, 5000)) << "Alt+Space showed no window menu";
    usleep(500000);
    EXPECT_TRUE(menuShown()) << "the window menu closed";
    Pointer("down 1\nup 1\n");
    Pointer("down 1\nup 1\n");
    EXPECT_TRUE(WaitFor([&] { return !menuShown(); }, 5000));
    altSpace();
    ASSERT_TRUE(WaitFor(menuShown, 5000)) << "Alt+Space after the menu had closed showed no window menu";
    Pointer("down 46\nup 46\n");
    EXPECT_EQ(WaitExit(p, 10000), 0);
    p.pid = -1;
}

class SeatlessWayland : public WaylandDisplay {
protected:
    bool WithSeat() const override { return false; }
};

// A compositor without a seat gives no window input: the program says so
// in one line and ends with status 1, as for any display it cannot open.
TEST_F(SeatlessWayland, start_ends_with_one_line_naming_the_display_and_status_1) {
    std::string command = "env -u DISPLAY";
    for (const std::string &e : OnWayland()) command += " '" + e + "'";
    std::string out = Shell("timeout -k 5 20 " + command + " '" WKORVORS_EXE "' 2>&1; echo \"status $?\"");
    EXPECT_EQ(out, "wkorvors: no display: WAYLAND_DISPLAY=" + socket_ +
                       " has no seat: no keyboard or mouse reaches its windows\nstatus 1\n");
}

}  // namespace
