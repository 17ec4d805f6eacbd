// Rectangles, brushes, lines, pixels, 3-D edges and clipping on a standalone surface.
#include <windows.h>

#include <gtest/gtest.h>

#include "case_name.h"
#include "gdi_canvas.h"

namespace {

using DrawingTest = GdiTest;
// Draws with GDI calls on an in-memory surface and compares the resulting pixels. Each test makes
// its own Canvas, filled with a colour that marks untouched pixels, draws through its DC, and
// reads back with At and Bounds. Those two use surface coordinates and red-high pixels, while
// GetPixel and SetPixel use DC coordinates and COLORREF, so tests with a shifted origin convert
// between them. The edge tests compare whole pictures written as letters.
constexpr w32::Pixel kBlack = 0x000000, kWhite = 0xFFFFFF;

TEST_F(DrawingTest, rectangle_outlines_the_outermost_pixels_and_fills_inside) {
    Canvas c;
    // Right and bottom are exclusive: columns 10 to 19 and rows 10 to 15 are painted, with the
    // DC's default black pen and white brush.
    Rectangle(c.dc, 10, 10, 20, 16);
    EXPECT_EQ(c.Bounds(kBlack), (RECT{10, 10, 20, 16}));
    EXPECT_EQ(c.Bounds(kWhite), (RECT{11, 11, 19, 15}));
    // Bounds would also accept an outline with gaps, so corners, side middles, inner corners and
    // two points just outside are probed one by one.
    const struct {
        int x, y;
        w32::Pixel expected;
    } cases[] = {{10, 10, kBlack}, {19, 15, kBlack}, {15, 10, kBlack}, {10, 13, kBlack}, {19, 13, kBlack},
                 {15, 15, kBlack}, {11, 11, kWhite}, {18, 14, kWhite}, {20, 12, kUntouched}, {15, 16, kUntouched}};
    for (const auto &k : cases) {
        EXPECT_EQ(c.At(k.x, k.y), k.expected) << k.x << "," << k.y;
    }
}

TEST_F(DrawingTest, rectangle_without_pen_fills_one_pixel_less_each_way) {
    Canvas c;
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(c.dc, 10, 10, 20, 16);
    // The fill now ends at column 18 and row 14, where the pen's outline reached 19 and 15.
    EXPECT_EQ(c.Bounds(kBlack), (RECT{10, 10, 19, 15}));
}

TEST_F(DrawingTest, drawing_lands_at_origin_and_stays_inside_the_clip) {
    const RECT clip{20, 10, 40, 30};
    Canvas c(160, 80, POINT{15, 5}, &clip);
    // Shifted by the origin this is -85,-95 to 315,305, larger than the surface, so the clip alone
    // limits the fill.
    RECT all{-100, -100, 300, 300};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Bounds(kBlack), clip);
    Rectangle(c.dc, 10, 10, 20, 20);  // surface 25,15 .. 35,25
    EXPECT_EQ(c.At(25, 15), kBlack);
    EXPECT_EQ(c.At(26, 16), kWhite);
    EXPECT_EQ(c.Bounds(kWhite), (RECT{26, 16, 34, 24}));
    EXPECT_EQ(GetPixel(c.dc, 11, 11), RGB(255, 255, 255));
    // The clip limits reading as well: a point outside it gives CLR_INVALID even though the
    // surface has a pixel there.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), CLR_INVALID);     // surface 15,5: outside the clip
    EXPECT_EQ(GetPixel(c.dc, 500, 5), CLR_INVALID);   // outside the surface
}

TEST_F(DrawingTest, intersect_clip_rect_narrows_drawing) {
    Canvas c;
    EXPECT_EQ(IntersectClipRect(c.dc, 5, 5, 10, 10), SIMPLEREGION);
    RECT all{0, 0, 160, 80};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Bounds(kBlack), (RECT{5, 5, 10, 10}));
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{5, 5, 10, 10}));
}

TEST_F(DrawingTest, frame_rect_and_fill_rect_paint_with_the_brush) {
    Canvas c;
    RECT r{2, 2, 8, 6};
    FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Bounds(kBlack), r);
    EXPECT_EQ(c.At(4, 4), kUntouched);
    RECT inner{3, 3, 7, 5};
    // FillRect also takes a system colour index plus one in place of a brush handle; the one keeps
    // index 0 apart from a null handle.
    FillRect(c.dc, &inner, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(c.Bounds(0xC0C0C0), inner);
}

TEST_F(DrawingTest, line_to_draws_up_to_but_not_including_its_end) {
    Canvas c;
    MoveToEx(c.dc, 2, 3, nullptr);
    LineTo(c.dc, 12, 3);
    EXPECT_EQ(c.Bounds(kBlack), (RECT{2, 3, 12, 4}));
    POINT at{};
    // MoveToEx hands back the position it replaces. That is 12,3: LineTo moves to its end point
    // although it leaves that pixel undrawn.
    MoveToEx(c.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 3);
}

TEST_F(DrawingTest, set_pixel_and_get_pixel_round_trip_in_dc_coordinates) {
    Canvas c(40, 40, POINT{3, 4});
    EXPECT_EQ(SetPixel(c.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    // DC point 1,2 plus origin 3,4 is surface 4,6. The COLORREF is 0x1E140A with red in the low
    // byte; the surface keeps red in the high byte.
    EXPECT_EQ(c.At(4, 6), 0x0A141Eu);
    EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(10, 20, 30));
}

TEST_F(DrawingTest, draw_focus_rect_twice_restores_the_pixels) {
    Canvas c;
    const w32::Pixels before = c.surface.pixels;
    RECT r{5, 5, 30, 20};
    DrawFocusRect(c.dc, &r);
    // Without this check a DrawFocusRect that draws nothing would pass. The second call undoes the
    // first because the rectangle is drawn by XOR.
    EXPECT_NE(c.surface.pixels, before);
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(c.surface.pixels, before);
}

// DrawEdge on an 8x8 rectangle, pixel by pixel, as Wine draws it (a probe
// of the same calls): L 3-D light, H highlight, S shadow, D dark shadow,
// F button face, . untouched.
struct Edge {
    const char *name;
    UINT edge, flags;
    const char *rows[8];
    // The rectangle after the call. BF_ADJUST moves each side in by the two-pixel edge, 0,0,8,8 to
    // 2,2,6,6; without it the rectangle must come back unchanged.
    RECT adjusted;
};

void PrintTo(const Edge &e, std::ostream *os) { *os << e.name; }

// The right and bottom sides own the shared corners: in the raised edge both the top right and the
// bottom left pixel are dark shadow. BF_SOFT swaps light and highlight on the other two sides.
const Edge kEdges[] = {
    {"raised", EDGE_RAISED, BF_RECT,
     {"LLLLLLLD", "LHHHHHSD", "LH....SD", "LH....SD", "LH....SD", "LH....SD", "LSSSSSSD", "DDDDDDDD"},
     {0, 0, 8, 8}},
    {"raised soft, as a push button", EDGE_RAISED, BF_RECT | BF_SOFT,
     {"HHHHHHHD", "HLLLLLSD", "HL....SD", "HL....SD", "HL....SD", "HL....SD", "HSSSSSSD", "DDDDDDDD"},
     {0, 0, 8, 8}},
    {"sunken", EDGE_SUNKEN, BF_RECT,
     {"SSSSSSSH", "SDDDDDLH", "SD....LH", "SD....LH", "SD....LH", "SD....LH", "SLLLLLLH", "HHHHHHHH"},
     {0, 0, 8, 8}},
    {"raised with its middle filled", EDGE_RAISED, BF_RECT | BF_MIDDLE,
     {"LLLLLLLD", "LHHHHHSD", "LHFFFFSD", "LHFFFFSD", "LHFFFFSD", "LHFFFFSD", "LSSSSSSD", "DDDDDDDD"},
     {0, 0, 8, 8}},
    {"raised, the rectangle adjusted", EDGE_RAISED, BF_RECT | BF_ADJUST,
     {"LLLLLLLD", "LHHHHHSD", "LH....SD", "LH....SD", "LH....SD", "LH....SD", "LSSSSSSD", "DDDDDDDD"},
     {2, 2, 6, 6}},
};

// WithParamInterface adds the parameter to GdiTest, so its TearDown still resets the GDI objects
// after each case.
class DrawEdgeTest : public GdiTest, public ::testing::WithParamInterface<Edge> {};

TEST_P(DrawEdgeTest, draws_each_border_in_its_system_colours) {
    const Edge &e = GetParam();
    Canvas c(8, 8);
    RECT r{0, 0, 8, 8};
    ASSERT_TRUE(DrawEdge(c.dc, &r, e.edge, e.flags));
    EXPECT_EQ(r, e.adjusted);
    // System colours are looked up when comparing, then converted to the surface's byte order. A
    // dot maps to the untouched colour, so a stray pixel inside the edge fails too.
    auto colour = [](char k) -> w32::Pixel {
        switch (k) {
        case 'L': return w32::PixelFromColorRef(GetSysColor(COLOR_3DLIGHT));
        case 'H': return w32::PixelFromColorRef(GetSysColor(COLOR_BTNHIGHLIGHT));
        case 'S': return w32::PixelFromColorRef(GetSysColor(COLOR_BTNSHADOW));
        case 'D': return w32::PixelFromColorRef(GetSysColor(COLOR_3DDKSHADOW));
        case 'F': return w32::PixelFromColorRef(GetSysColor(COLOR_BTNFACE));
        default: return kUntouched;
        }
    };
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, y), colour(e.rows[y][x])) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, DrawEdgeTest, ::testing::ValuesIn(kEdges),
                         [](const auto &info) { return korvo_test::CaseName(info.param.name); });

}  // namespace
