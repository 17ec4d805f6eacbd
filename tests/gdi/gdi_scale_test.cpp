// A surface with a scaled twin: what GDI draws lands on both, fills
// enlarged and text drawn again by FreeType at the larger size, while the
// surface itself, which the program reads, is as at scale 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_canvas.h"

namespace {

using ScaleTest = GdiTest;
constexpr w32::Pixel kBlack = 0x000000, kWhite = 0xFFFFFF;

struct Ink {
    int count = 0;
    RECT box{0, 0, 0, 0};
};

Ink InkOf(const w32::Surface &s) {
    Ink ink;
    RECT b{s.width, s.height, 0, 0};
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const w32::Pixel p = s.Row(y)[x];
            if (p == kWhite || p == kUntouched) continue;
            ++ink.count;
            b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                     std::max<LONG>(b.bottom, y + 1)};
        }
    }
    if (ink.count > 0) ink.box = b;
    return ink;
}

TEST_F(ScaleTest, fills_lines_and_inversions_reach_the_scaled_surface_doubled) {
    Canvas c(60, 40);
    c.surface.SetScale(2);
    Rectangle(c.dc, 10, 10, 20, 16);
    MoveToEx(c.dc, 2, 30, nullptr);
    LineTo(c.dc, 40, 30);
    RECT inverted{30, 5, 35, 8};
    InvertRect(c.dc, &inverted);
    ASSERT_NE(c.surface.scaled, nullptr);
    const w32::Surface &big = *c.surface.scaled;
    ASSERT_EQ(big.width, 120);
    ASSERT_EQ(big.height, 80);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            ASSERT_EQ(big.Row(y)[x], c.At(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(c.Bounds(kBlack), (RECT{2, 10, 40, 31}));
}

TEST_F(ScaleTest, resizing_keeps_the_scaled_surface_at_twice_the_size) {
    Canvas c(60, 40);
    c.surface.SetScale(2);
    c.surface.Resize(70, 30, kWhite);
    EXPECT_EQ(c.surface.scaled->width, 140);
    EXPECT_EQ(c.surface.scaled->height, 60);
}

// A window sized to no width, then shown again (a dialog resized to 0
// and minimized): the surface has no rows to keep.
TEST_F(ScaleTest, a_surface_of_no_width_grows_back_filled) {
    Canvas c(60, 40);
    c.surface.Resize(0, 50, kWhite);
    EXPECT_EQ(c.surface.width, 0);
    c.surface.Resize(20, 50, kBlack);
    ASSERT_EQ(c.surface.width, 20);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(c.surface.Row(y)[x], kBlack) << x << "," << y;
}

struct TextCase {
    const char *name;
    std::string text;
};

class ScaledText : public ScaleTest, public ::testing::WithParamInterface<TextCase> {};

// The same text at twice the size: about four times the ink in a box twice
// as large, not the 1x glyphs enlarged; the 1x surface unchanged by the scale.
TEST_P(ScaledText, is_drawn_by_freetype_at_twice_the_size) {
    const std::string &text = GetParam().text;
    Canvas plain(240, 32), scaled(240, 32);
    scaled.surface.SetScale(2);
    TextOutA(plain.dc, 4, 4, text.data(), int(text.size()));
    TextOutA(scaled.dc, 4, 4, text.data(), int(text.size()));
    EXPECT_EQ(scaled.surface.pixels, plain.surface.pixels);

    const Ink one = InkOf(plain.surface), two = InkOf(*scaled.surface.scaled);
    ASSERT_GT(one.count, 20);
    EXPECT_GT(two.count, one.count * 3);
    EXPECT_LT(two.count, one.count * 5);
    EXPECT_NEAR(two.box.bottom - two.box.top, 2 * (one.box.bottom - one.box.top), 3);
    EXPECT_NEAR(two.box.left, 2 * one.box.left, 3);
    EXPECT_NEAR(two.box.right, 2 * one.box.right, 4);
    int enlarged = 0;
    const w32::Surface &big = *scaled.surface.scaled;
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) enlarged += big.Row(y)[x] == plain.At(x / 2, y / 2);
    EXPECT_LT(enlarged, big.width * big.height) << "the 1x text enlarged";
}

INSTANTIATE_TEST_SUITE_P(Texts, ScaledText,
                         ::testing::Values(TextCase{"system_font_latin", "Database Help"},
                                           TextCase{"fallback_face_cjk", "顧客名前"}),
                         [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

}  // namespace
