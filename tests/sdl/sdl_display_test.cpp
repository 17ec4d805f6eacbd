// The SDL display on a private X server, used the way a person would:
// windows found by title, clicked, typed at, resized and closed with the
// desktop's tools, and checked on screenshots.  No window manager runs, so
// nothing here depends on decorations or transient placement.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "desktop.h"
#include "program_names.h"
#include "scratch_directory.h"

using namespace desktop;

namespace {

using korvo_test::kMainTitle;
const uint32_t kProbeGreen = 0x008000;

class SdlDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!Start(&why)) GTEST_SKIP() << why;
        scratchDirectory_ = std::make_unique<korvo_test::TempDirectory>("sdl-display");
        scratch_ = scratchDirectory_->path();
    }
    void TearDown() override {
        Stop();
        scratchDirectory_.reset();
    }

    Program LaunchOnDesktop(const char *exe) {
        return Launch(exe, {"W32_BACKEND=sdl", "WINDIR=" + scratch_, "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS});
    }

    // The main window as the headless display shows it right after start.
    Image HeadlessMainWindow() {
        std::string script = scratch_ + "/snap.txt", png = scratch_ + "/headless.png";
        std::ofstream(script) << "snapshot \"" << png << "\"\nclose\n";
        Program p = Launch(WKORVORS_EXE, {"W32_BACKEND=headless", "W32_SCRIPT=" + script, "WINDIR=" + scratch_});
        EXPECT_EQ(WaitExit(p, 10000), 0);
        return ReadImage(png);
    }

    std::unique_ptr<korvo_test::TempDirectory> scratchDirectory_;
    std::string scratch_;
};

Geometry ClientBelowMenuBar(Geometry g) { return Geometry{g.x, g.y + kMenuBarHeight, g.width, g.height - kMenuBarHeight}; }

TEST_F(SdlDisplay, main_window_matches_headless_and_ends_through_database_exit) {
    Image headless = HeadlessMainWindow();
    ASSERT_GT(headless.width, 0);
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    unsigned long id = FindWindow(kMainTitle);
    ASSERT_NE(id, 0u) << "no window titled " << kMainTitle;
    EXPECT_EQ(Shell("xdotool getwindowname " + std::to_string(id)), std::string(kMainTitle) + "\n");
    Geometry g = GeometryOf(id);
    ASSERT_GT(g.height, kMenuBarHeight);

    // The desktop window shows the menu bar and the client area exactly as
    // the headless display draws them.
    Image shot;
    bool same = WaitFor([&] { return SameArea(shot = Screenshot(), headless, g); }, 5000);
    EXPECT_TRUE(same);
    EXPECT_TRUE(AllOf(shot, ClientBelowMenuBar(g), kWhite));
    EXPECT_FALSE(AllOf(shot, Geometry{g.x, g.y, 120, kMenuBarHeight}, shot.At(g.x + 1, g.y + 1)))
        << "the menu bar shows no titles";

    Shell("xdotool mousemove " + std::to_string(g.x + 30) + " " + std::to_string(g.y + 9) + " click 1");
    std::vector<unsigned long> popups;
    ASSERT_TRUE(WaitFor([&] {
        popups = VisibleWindowsOf("wkorvors");
        std::erase(popups, id);
        return popups.size() == 1;
    }, 5000)) << "the Database menu did not open";
    Geometry menu = GeometryOf(popups[0]);
    // Exit is the last item of the Database menu.
    Shell("xdotool mousemove " + std::to_string(menu.x + 20) + " " + std::to_string(menu.y + menu.height - 11) +
        " click 1");
    EXPECT_EQ(WaitExit(p, 5000), 0);
}

TEST_F(SdlDisplay, alt_f4_ends_the_program_with_status_0) {
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    unsigned long id = FindWindow(kMainTitle);
    ASSERT_NE(id, 0u);
    Shell("xdotool windowfocus --sync " + std::to_string(id) + " key alt+F4");
    EXPECT_EQ(WaitExit(p, 5000), 0);
}

// The one drop-down of the program besides the main window's own, once
// it has opened (waiting up to 5 s); 0 when none opens.
unsigned long OpenDropDown(unsigned long main) {
    std::vector<unsigned long> popups;
    WaitFor([&] {
        popups = VisibleWindowsOf("wkorvors");
        std::erase(popups, main);
        return popups.size() == 1;
    }, 5000);
    return popups.size() == 1 ? popups[0] : 0;
}

// Alt+Space as a hand types it, Alt held until Space is up, with the
// pointer where the window menu opens: the menu opens over the window's
// top-left corner and stays open when Alt is let go; Escape twice leaves
// menu mode, and the keyboard still reaches the window: Alt+Space again,
// then C, its Close, ends the program.  (Where no window manager runs, a
// drop-down shown by SDL took the keyboard: the replayed Alt closed the
// menu at once, the bar's first title was left highlighted, and after the
// menu had gone no key arrived at all.)
TEST_F(SdlDisplay, alt_space_opens_the_window_menu_and_the_keyboard_stays_with_the_window) {
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    // Killed however the test ends, unless it has ended already.
    struct Ender {
        Program &p;
        ~Ender() {
            if (p.pid > 0) WaitExit(p, 0);
        }
    } ender{p};
    unsigned long id = FindWindow(kMainTitle);
    ASSERT_NE(id, 0u);
    Geometry g = GeometryOf(id);
    const std::string altSpace = "xdotool keydown alt sleep 0.1 keydown space sleep 0.1 keyup space sleep 0.1 keyup alt";
    Shell("xdotool mousemove " + std::to_string(g.x + 30) + " " + std::to_string(g.y + 40));
    Shell(altSpace);
    unsigned long menu = OpenDropDown(id);
    ASSERT_NE(menu, 0u) << "Alt+Space opened no menu";
    Geometry m = GeometryOf(menu);
    EXPECT_EQ(m.x, g.x);
    EXPECT_EQ(m.y, g.y) << "a menu opened, but below the bar: the bar's, not the window menu";
    usleep(500000);
    EXPECT_EQ(VisibleWindowsOf("wkorvors").size(), 2u) << "the window menu closed when Alt was let go";

    Shell("xdotool key --delay 100 Escape Escape");
    EXPECT_TRUE(WaitFor([&] { return VisibleWindowsOf("wkorvors").size() == 1; }, 5000));
    Shell(altSpace);
    ASSERT_NE(OpenDropDown(id), 0u) << "after the menu had closed, Alt+Space reached no window";
    Shell("xdotool key c");
    EXPECT_EQ(WaitExit(p, 5000), 0);
    p.pid = -1;
}

TEST_F(SdlDisplay, enlarging_the_main_window_shows_white_and_a_wider_menu_bar) {
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    unsigned long id = FindWindow(kMainTitle);
    ASSERT_NE(id, 0u);
    Geometry g = GeometryOf(id);
    ASSERT_TRUE(WaitFor([&] { return AllOf(Screenshot(), ClientBelowMenuBar(g), kWhite); }, 5000));
    uint32_t menuColor = Screenshot().At(g.x + g.width - 3, g.y + 3);
    ASSERT_NE(menuColor, kWhite);

    Geometry big{g.x, g.y, g.width + 150, g.height + 100};
    Shell("xdotool windowsize " + std::to_string(id) + " " + std::to_string(big.width) + " " +
        std::to_string(big.height));
    Geometry newRight{g.x + g.width, g.y + kMenuBarHeight, big.width - g.width, big.height - kMenuBarHeight};
    Geometry newBottom{g.x, g.y + g.height, big.width, big.height - g.height};
    Geometry menuExtension{g.x + g.width, g.y + 2, big.width - g.width - 4, 4};
    // The desktop may pass through intermediate sizes: wait for the last.
    Image shot;
    WaitFor([&] {
        shot = Screenshot();
        return AllOf(shot, menuExtension, menuColor) && AllOf(shot, newRight, kWhite) && AllOf(shot, newBottom, kWhite);
    }, 5000);
    EXPECT_TRUE(AllOf(shot, menuExtension, menuColor)) << "the menu bar was not redrawn at the new width";
    EXPECT_TRUE(AllOf(shot, newRight, kWhite));
    EXPECT_TRUE(AllOf(shot, newBottom, kWhite));
    EXPECT_TRUE(SendDeleteWindow(id));
    EXPECT_EQ(WaitExit(p, 5000), 0);
}

TEST_F(SdlDisplay, close_button_sends_sc_close_then_wm_close_and_the_program_ends) {
    Program p = LaunchOnDesktop(SDL_PROBE_EXE);
    unsigned long id = FindWindow("SDL Probe");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(SendDeleteWindow(id));
    EXPECT_EQ(WaitExit(p, 5000), 5);
    std::string out = ReadOutput(p);
    size_t command = out.find("syscommand close\n");
    ASSERT_NE(command, std::string::npos) << out;
    EXPECT_NE(out.find("close\n", command + 17), std::string::npos) << out;
}

TEST_F(SdlDisplay, resizing_by_the_desktop_sends_wm_size_and_erases_the_uncovered_strips) {
    Program p = LaunchOnDesktop(SDL_PROBE_EXE);
    unsigned long id = FindWindow("SDL Probe");
    ASSERT_NE(id, 0u);
    Geometry g = GeometryOf(id);
    ASSERT_TRUE(WaitFor([&] { return AllOf(Screenshot(), g, kProbeGreen); }, 5000));
    Shell("xdotool windowsize " + std::to_string(id) + " 400 300");
    Geometry grown{g.x, g.y, 400, 300};
    EXPECT_TRUE(WaitFor([&] { return AllOf(Screenshot(), grown, kProbeGreen); }, 5000));
    SendDeleteWindow(id);
    EXPECT_EQ(WaitExit(p, 5000), 5);
    EXPECT_NE(ReadOutput(p).find("size 400 300\n"), std::string::npos);
}

// The desktop sizes the window far past the screen: the window keeps to
// the largest track size (the 1024x768 screen and 12 pixels, less frame
// and caption: a client of 1028x753) and the desktop window follows it.
TEST_F(SdlDisplay, sizing_by_the_desktop_past_the_screen_is_held_to_the_largest_track_size) {
    Program p = LaunchOnDesktop(SDL_PROBE_EXE);
    unsigned long id = FindWindow("SDL Probe");
    ASSERT_NE(id, 0u);
    Shell("xdotool windowsize " + std::to_string(id) + " 20000 20000");
    Geometry g;
    EXPECT_TRUE(WaitFor([&] {
        g = GeometryOf(id);
        return g.width == 1028 && g.height == 753;
    }, 5000)) << g.width << "x" << g.height;
    SendDeleteWindow(id);
    EXPECT_EQ(WaitExit(p, 5000), 5);
    std::string out = ReadOutput(p);
    EXPECT_NE(out.find("size 1028 753\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("size 19"), std::string::npos) << out;
}

TEST_F(SdlDisplay, typed_keys_reach_the_program_as_characters) {
    Program p = LaunchOnDesktop(SDL_PROBE_EXE);
    unsigned long id = FindWindow("SDL Probe");
    ASSERT_NE(id, 0u);
    Shell("LC_ALL=C.UTF-8 xdotool windowfocus --sync " + std::to_string(id) + " type --delay 30 'aZ1 \xc3\xa9'");
    std::string typed;
    WaitFor([&] {
        typed += ReadOutput(p);
        return typed.find("char a9\n") != std::string::npos;
    }, 3000);
    SendDeleteWindow(id);
    EXPECT_EQ(WaitExit(p, 5000), 5);
    typed += ReadOutput(p);
    EXPECT_NE(typed.find("char 61\nchar 5a\nchar 31\nchar 20\nchar c3\nchar a9\n"), std::string::npos) << typed;
}

TEST_F(SdlDisplay, edit_fields_cut_and_paste_through_the_desktop_clipboard) {
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    unsigned long main = FindWindow(kMainTitle);
    ASSERT_NE(main, 0u);
    // Database > Setup... from the keyboard: F10, Down, then its mnemonic.
    Shell("xdotool windowfocus --sync " + std::to_string(main) + " key --delay 50 F10 Down s");
    unsigned long setup = FindWindow("Configure WINKORVO.INI");
    ASSERT_NE(setup, 0u);
    // Tab from OK past Cancel into the IP field; type, select it all, copy.
    Shell("xdotool windowfocus --sync " + std::to_string(setup) +
          " key --delay 30 Tab Tab type --delay 20 copied-text");
    Shell("xdotool key --delay 30 shift+Home ctrl+c");
    std::string copied;
    EXPECT_TRUE(WaitFor([&] {
        copied = Shell("timeout 2 xclip -o -selection clipboard 2>/dev/null");
        return copied == "copied-text";
    }, 3000)) << "[" << copied << "]";
    // Another program's text pasted into the Port field, then OK.
    Shell("printf 4242 | timeout 10 xclip -selection clipboard -loops 2 >/dev/null 2>&1 &");
    WaitFor([&] { return Shell("timeout 2 xclip -o -selection clipboard 2>/dev/null") == "4242"; }, 3000);
    Shell("xdotool windowfocus --sync " + std::to_string(setup) + " key --delay 30 Tab ctrl+v Return");
    // Setup saves its three keys one after the other: wait for the last.
    const std::string saved = "[Server]\nIP=copied-text\nPort=4242\nUsername=\n";
    std::string ini;
    WaitFor([&] {
        std::ifstream in(scratch_ + "/KORVO.INI");
        ini.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ini == saved;
    }, 5000);
    EXPECT_EQ(ini, saved);
    Shell("xdotool windowfocus --sync " + std::to_string(main) + " key alt+F4");
    EXPECT_EQ(WaitExit(p, 5000), 0);
}


// The numbers of a 32-bit property as xprop prints them, or none.
std::vector<unsigned long> PropertyNumbers(unsigned long window, const char *property) {
    std::string out = Shell("xprop -id " + std::to_string(window) + " -notype 32c " + property);
    std::vector<unsigned long> numbers;
    size_t eq = out.find('=');
    if (eq == std::string::npos) return numbers;
    for (const char *p = out.c_str() + eq + 1; *p != '\0';) {
        char *end = nullptr;
        unsigned long n = strtoul(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        numbers.push_back(n);
        p = end;
    }
    return numbers;
}

// The window's icon is the program's at every size it is rendered in:
// the 48-pixel one's opaque pixels are those of the PNG the build made.
TEST_F(SdlDisplay, main_window_carries_the_programs_icon_at_every_size) {
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    unsigned long id = FindWindow(kMainTitle);
    ASSERT_NE(id, 0u);
    const std::vector<unsigned long> icon = PropertyNumbers(id, "_NET_WM_ICON");
    std::vector<unsigned long> sizes;
    size_t at48 = 0;
    for (size_t i = 0; i + 1 < icon.size(); i += 2 + icon[i] * icon[i + 1]) {
        if (icon[i] == 48) at48 = i + 2;
        sizes.push_back(icon[i]);
        EXPECT_EQ(icon[i], icon[i + 1]);
    }
    EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 22, 24, 32, 48, 64, 128, 256}));
    Image png = ReadImage(ICON_48_PNG);
    ASSERT_EQ(png.width, 48);
    ASSERT_GT(at48, 0u);
    int opaque = 0, same = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const unsigned long argb = icon[at48 + size_t(y) * 48 + size_t(x)];
            if ((argb >> 24) != 0xFF) continue;
            ++opaque;
            same += (argb & 0xFFFFFF) == png.At(x, y);
        }
    }
    EXPECT_GT(opaque, 48 * 48 / 4);
    EXPECT_EQ(same, opaque);
    Shell("xdotool windowfocus --sync " + std::to_string(id) + " key alt+F4");
    EXPECT_EQ(WaitExit(p, 10000), 0);
}

// Setup is a modal dialog: the window manager is told its type and state,
// and offered moving and closing it, not minimising or maximising.
TEST_F(SdlDisplay, modal_dialog_is_a_modal_dialog_window_without_minimise_or_maximise) {
    Program p = LaunchOnDesktop(WKORVORS_EXE);
    unsigned long main = FindWindow(kMainTitle);
    ASSERT_NE(main, 0u);
    Shell("xdotool windowfocus --sync " + std::to_string(main) + " key --delay 50 F10 Down s");
    unsigned long setup = FindWindow("Configure WINKORVO.INI");
    ASSERT_NE(setup, 0u);
    const std::string id = std::to_string(setup);
    EXPECT_EQ(Shell("xprop -id " + id + " _NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\n");
    EXPECT_EQ(Shell("xprop -id " + id + " _NET_WM_STATE"), "_NET_WM_STATE(ATOM) = _NET_WM_STATE_MODAL\n");
    // Functions and decorations: move and close; border, title and menu.
    const std::vector<unsigned long> motif = PropertyNumbers(setup, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0], 3u);
    EXPECT_EQ(motif[1], 4u | 32u);
    EXPECT_EQ(motif[2], 2u | 8u | 16u);
    // The main window is no dialog.
    EXPECT_EQ(Shell("xprop -id " + std::to_string(main) + " _NET_WM_WINDOW_TYPE"),
              "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL\n");
    Shell("xdotool windowfocus --sync " + id + " key Escape");
    Shell("xdotool windowfocus --sync " + std::to_string(main) + " key alt+F4");
    EXPECT_EQ(WaitExit(p, 10000), 0);
}

}  // namespace
