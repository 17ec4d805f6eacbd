// Dense screens: the display shows every window enlarged by a whole
// factor while the program keeps its 96 dots per inch and its own pixels.
// The headless display renders at the factor W32_SCALE names; the SDL
// display, on a private X server twice the usual size, shows the same
// pixels and maps the mouse back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "desktop.h"
#include "program_names.h"
#include "scratch_directory.h"

using namespace desktop;
using korvo_test::kMainTitle;

namespace {

// An X screen twice the usual size each way: the headless screen at 2x.
constexpr int kDoubleScreen = 2;

// The main window right after start, as the headless display renders it
// at `scale`.
Image HeadlessRender(const std::string &scratch, int scale) {
    std::string script = scratch + "/snap.txt", png = scratch + "/headless" + std::to_string(scale) + ".png";
    std::ofstream(script) << "snapshot \"" << png << "\"\nclose\n";
    Program p = Launch(WKORVORS_EXE, {"W32_BACKEND=headless", "W32_SCALE=" + std::to_string(scale),
                                      "W32_SCRIPT=" + script, "WINDIR=" + scratch});
    EXPECT_EQ(WaitExit(p, 10000), 0);
    return ReadImage(png);
}

// The 1x render at 2x: each pixel a 2x2 block.
uint32_t Doubled(const Image &one, int x, int y) { return one.At(x / 2, y / 2); }

// Rows of the main window's caption and menu bar at 1x, where its text is:
// the window sits at (32, 24) with a 4-pixel frame, a caption of 19
// (its line below included) and a menu bar of 19.
constexpr int kTextRowsTop = 24 + 4, kTextRowsBottom = 24 + 4 + 19 + 19;

TEST(ScaledHeadless, frames_and_fills_are_doubled_and_text_is_drawn_anew_at_twice_the_size) {
    korvo_test::TempDirectory directory("sdl-scale");
    const std::string &scratch = directory.path();
    Image one = HeadlessRender(scratch, 1), two = HeadlessRender(scratch, 2);
    ASSERT_EQ(one.width, 1024);
    ASSERT_EQ(two.width, 2048);
    ASSERT_EQ(two.height, 1536);
    int textDiffers = 0, otherDiffers = 0;
    // The caption's white text and the menu bar's black text, at each size.
    auto isText = [](uint32_t p) { return p == 0xFFFFFF || p == 0x000000; };
    int inkOne = 0, inkTwo = 0;
    for (int y = 0; y < two.height; ++y) {
        const bool textRow = y >= 2 * kTextRowsTop && y < 2 * kTextRowsBottom;
        for (int x = 0; x < two.width; ++x) {
            if (textRow) {
                inkTwo += isText(two.At(x, y));
                if (x % 2 == 0 && y % 2 == 0) inkOne += isText(one.At(x / 2, y / 2));
            }
            if (two.At(x, y) == Doubled(one, x, y)) continue;
            ++(textRow ? textDiffers : otherDiffers);
        }
    }
    EXPECT_EQ(otherDiffers, 0) << "something besides text is not the 1x picture doubled";
    // Glyphs rendered at twice the size differ from doubled ones, and cover
    // about four times the pixels.
    EXPECT_GT(textDiffers, 200) << "the text is the 1x text enlarged";
    EXPECT_GT(inkOne, 300);
    EXPECT_GT(inkTwo, inkOne * 7 / 2);
    EXPECT_LT(inkTwo, inkOne * 9 / 2);
}

// An X screen twice the usual size, at the density ScreenDpi() gives
// (0: Xvfb's own), and a scratch folder for the program.
class DoubleScreenTest : public ::testing::Test {
protected:
    virtual int ScreenDpi() const { return 0; }
    void SetUp() override {
        std::string why;
        if (!Start(&why, kDoubleScreen, ScreenDpi())) GTEST_SKIP() << why;
    }
    void TearDown() override { Stop(); }
    korvo_test::TempDirectory directory_{"sdl-scale"};
    const std::string scratch_ = directory_.path();
};

using ScaledDesktop = DoubleScreenTest;

TEST_F(ScaledDesktop, window_at_2_shows_the_headless_render_and_a_doubled_click_chooses_the_menu_item) {
    Image headless = HeadlessRender(scratch_, 2);
    ASSERT_EQ(headless.width, 2048);
    Program p = Launch(WKORVORS_EXE, {"W32_BACKEND=sdl", "W32_SCALE=2", "WINDIR=" + scratch_,
                                      "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS});
    unsigned long id = FindWindow(kMainTitle);
    ASSERT_NE(id, 0u);
    Geometry g = GeometryOf(id);
    // The menu bar and client area of the 1x window, 760x549 at (36, 47),
    // at twice the size and place.
    EXPECT_EQ(g.x, 72);
    EXPECT_EQ(g.y, 94);
    EXPECT_EQ(g.width, 2 * 760);
    EXPECT_EQ(g.height, 2 * 549);
    Image shot;
    EXPECT_TRUE(WaitFor([&] { return SameArea(shot = Screenshot(), headless, g); }, 5000));

    // "Database" at (30, 9) of the menu bar, then Exit, the last item of its
    // menu, 11 pixels above the menu's bottom: both at twice those offsets.
    Shell("xdotool mousemove " + std::to_string(g.x + 60) + " " + std::to_string(g.y + 18) + " click 1");
    std::vector<unsigned long> popups;
    ASSERT_TRUE(WaitFor([&] {
        popups = VisibleWindowsOf("wkorvors");
        std::erase(popups, id);
        return popups.size() == 1;
    }, 5000)) << "the Database menu did not open";
    Geometry menu = GeometryOf(popups[0]);
    Shell("xdotool mousemove " + std::to_string(menu.x + 40) + " " + std::to_string(menu.y + menu.height - 22) +
          " click 1");
    EXPECT_EQ(WaitExit(p, 5000), 0);
}

// How the desktop asks for a scale.
struct ScaleCase {
    const char *name;
    int dpi;                       // of the X screen; 0: Xvfb's own (100)
    const char *resources;         // loaded with xrdb, or null
    std::vector<std::string> env;  // for the program
    int scale;
};

class DesktopSetting : public DoubleScreenTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    int ScreenDpi() const override { return GetParam().dpi; }
};

// The probe reports its client size as the program sees it; the desktop
// window shows that client area at the scale.
TEST_P(DesktopSetting, chooses_the_scale_while_the_program_keeps_its_sizes) {
    const ScaleCase &c = GetParam();
    if (c.resources != nullptr) {
        std::ofstream(scratch_ + "/resources") << c.resources << "\n";
        ASSERT_EQ(Shell("xrdb -nocpp -merge '" + scratch_ + "/resources' && xrdb -query"), std::string(c.resources) + "\n");
    }
    std::vector<std::string> env = c.env;
    env.insert(env.end(), {"W32_BACKEND=sdl", "WINDIR=" + scratch_, "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS});
    Program p = Launch(SDL_PROBE_EXE, env);
    unsigned long id = FindWindow("SDL Probe");
    ASSERT_NE(id, 0u);
    Geometry g = GeometryOf(id);
    SendDeleteWindow(id);
    EXPECT_EQ(WaitExit(p, 5000), 5);
    std::string out = ReadOutput(p);
    // WS_OVERLAPPEDWINDOW of 300x200: a client of 292x173.
    EXPECT_NE(out.find("size 292 173\n"), std::string::npos) << out;
    EXPECT_EQ(g.width, 292 * c.scale);
    EXPECT_EQ(g.height, 173 * c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, DesktopSetting,
    ::testing::Values(ScaleCase{"w32_scale", 0, nullptr, {"W32_SCALE=2"}, 2},
                      ScaleCase{"gdk_scale", 0, nullptr, {"GDK_SCALE=2"}, 2},
                      ScaleCase{"xft_dpi_resource_of_192", 0, "Xft.dpi:\t192", {}, 2},
                      ScaleCase{"xft_dpi_beyond_every_scale", 0, "Xft.dpi:\t1e300", {}, 4},
                      ScaleCase{"xft_dpi_infinite", 0, "Xft.dpi:\tinf", {}, 4},
                      ScaleCase{"xft_dpi_not_a_number", 0, "Xft.dpi:\tnan", {}, 1},
                      ScaleCase{"screen_of_192_dpi", 192, nullptr, {}, 2},
                      ScaleCase{"w32_scale_wins_over_gdk_scale", 0, nullptr, {"W32_SCALE=3", "GDK_SCALE=2"}, 3}),
    [](const ::testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

}  // namespace
