// Fonts and text: metrics, DrawTextA's formats, TextOutA.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/font.h"
#include "gdi_canvas.h"

namespace {

using TextTest = GdiTest;
constexpr w32::Pixel kBlack = 0x000000, kWhite = 0xFFFFFF;
// 140 wide and 60 high, with a margin of 10 on the 160 by 80 canvas so that drawing outside it is
// visible. Tests copy it because DrawTextA takes a writable rectangle.
constexpr RECT kCell{10, 10, 150, 70};

// Measured in the System font, which a new DC has selected, so it suits only tests that select no
// other font.
int Width(const char *text) {
    Canvas c;
    SIZE s{};
    GetTextExtentPoint32A(c.dc, text, int(std::strlen(text)), &s);
    return s.cx;
}

// Two calls with equal results drew the same picture, which lets a format be checked against
// plainer text instead of stored images. The cell is a copy, so what DrawTextA writes to it is
// dropped.
w32::Pixels Drawn(const char *text, UINT format, RECT cell = kCell) {
    Canvas c;
    DrawTextA(c.dc, text, -1, &cell, format);
    return c.surface.pixels;
}

// The bounds of the pixels where two pictures differ.
RECT Difference(const w32::Pixels &a, const w32::Pixels &b, int width = 160) {
    RECT d{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            // The width must be that of the canvas compared: at 160, index 1770 is x = 10, y = 11.
            const int x = int(i % size_t(width)), y = int(i / size_t(width));
            d = RECT{std::min<LONG>(d.left, x), std::min<LONG>(d.top, y), std::max<LONG>(d.right, x + 1),
                     std::max<LONG>(d.bottom, y + 1)};
        }
    }
    // An untouched start value means that no pixel differed.
    return d.left == INT_MAX ? RECT{0, 0, 0, 0} : d;
}

TEST_F(TextTest, system_font_reports_height_16_leading_0_average_width_7) {
    Canvas c;
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
}

// The height of -11 excludes internal leading, so 11 + 2 gives the 13-pixel line. Dialog layouts
// are scaled by the base units, so a change to 6 by 13 would resize dialogs.
TEST_F(TextTest, ms_sans_serif_8_gives_height_13_and_windows_dialog_base_units) {
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    Canvas c;
    SelectObject(c.dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    const SIZE units = w32::FontBaseUnits(font);
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
}

TEST_F(TextTest, courier_maps_to_a_fixed_pitch_face_and_arial_to_a_proportional_one) {
    const struct {
        const char *face;
        bool fixed;
    } cases[] = {{"Courier New", true}, {"Courier", true}, {"Arial", false}, {"No Such Face", false}};
    // Pitch is checked twice, by the reported flag and by whether "i" is as wide as "W", so
    // metrics and drawing widths cannot disagree unnoticed.
    for (const auto &k : cases) {
        Canvas c;
        SelectObject(c.dc, CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, k.face));
        TEXTMETRICA tm{};
        GetTextMetricsA(c.dc, &tm);
        // TMPF_FIXED_PITCH set means a variable pitch.
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, k.fixed) << k.face;
        SIZE i{}, w{};
        GetTextExtentPoint32A(c.dc, "i", 1, &i);
        GetTextExtentPoint32A(c.dc, "W", 1, &w);
        EXPECT_EQ(i.cx == w.cx, k.fixed) << k.face;
    }
}

TEST_F(TextTest, format_0_clips_to_the_cell_at_its_right_and_bottom_edges) {
    Canvas c;
    RECT cell{10, 10, 40, 20};  // narrower than the text, lower than a line
    EXPECT_EQ(DrawTextA(c.dc, "WWWWWWWWWW", -1, &cell, 0), 16);
    // The white background counts as a difference from the untouched canvas, so the painted area
    // is exactly the cell. The return value is still the full line height of 16, although the cell
    // is 10 high.
    EXPECT_EQ(Difference(c.surface.pixels, w32::Pixels(c.surface.pixels.size(), kUntouched)), cell);
    // Ink close to the right edge shows that a letter is cut there, not left out whole.
    EXPECT_GE(c.Bounds(kBlack).right, 38);
}

TEST_F(TextTest, format_0_starts_at_the_left_top_edges_and_does_not_wrap) {
    Canvas c;
    RECT cell{10, 10, 40, 70};
    DrawTextA(c.dc, "AAA BBB CCC DDD", -1, &cell, 0);
    // The bottom edge 26 is one line below the top; a wrapped second line would push it further
    // down.
    EXPECT_EQ(Difference(c.surface.pixels, w32::Pixels(c.surface.pixels.size(), kUntouched)),
              (RECT{10, 10, 40, 26}));
    const RECT ink = c.Bounds(kBlack);
    EXPECT_LE(ink.left, 11);
    EXPECT_GE(ink.top, 10);
}

TEST_F(TextTest, prefix_hides_the_ampersand_and_underlines_the_next_character) {
    // Without the underline, "R&D" is "RD".
    EXPECT_EQ(Drawn("R&D", DT_HIDEPREFIX), Drawn("RD", DT_NOPREFIX));
    // The underline lies below the baseline, exactly under the D.
    TEXTMETRICA tm{};
    // The temporary Canvas lives to the end of the statement, so its DC is still open during the
    // call.
    GetTextMetricsA(Canvas().dc, &tm);
    // Both pictures show "RD" and differ only in the underline, so the difference is the
    // underline's box.
    const RECT d = Difference(Drawn("R&D", 0), Drawn("RD", DT_NOPREFIX));
    EXPECT_EQ(d.left, kCell.left + Width("R"));
    EXPECT_EQ(d.right, kCell.left + Width("RD"));
    EXPECT_GE(d.top, kCell.top + tm.tmAscent);
    EXPECT_LE(d.bottom, kCell.top + tm.tmHeight);
}

TEST_F(TextTest, prefix_rules_table) {
    const struct {
        const char *text;
        UINT format;
        const char *same;  // drawn with DT_NOPREFIX
    } cases[] = {
        {"&&", 0, "&"},
        {"A&&B", 0, "A&B"},
        {"A&", 0, "A&"},            // a lone "&" that ends the text is shown
        {"A&\nB", 0, "A\nB"},       // one that ends a line is not
        {"R&D", DT_NOPREFIX, "R&D"},
        {"&&&", DT_HIDEPREFIX, "&&"},
    };
    // Pictures are compared, so each case states what the marked-up text must look like when drawn
    // literally. In "&&&" the first pair becomes one "&" and the third, ending the text, is shown
    // as it is.
    for (const auto &k : cases) {
        EXPECT_EQ(Drawn(k.text, k.format), Drawn(k.same, DT_NOPREFIX)) << k.text;
    }
    // DT_NOPREFIX draws the ampersand as TextOutA would.
    Canvas c;
    TextOutA(c.dc, kCell.left, kCell.top, "R&D", 3);
    EXPECT_EQ(Drawn("R&D", DT_NOPREFIX), c.surface.pixels);
}

// Only CR followed by LF counts as a single break; LF followed by CR is two. "A\n\nB" puts B two
// lines down, so the call returns 3 * 16 = 48.
TEST_F(TextTest, cr_or_lf_starts_a_new_line_one_line_lower) {
    const struct {
        const char *text;
        int linesDown;
    } cases[] = {{"A\nB", 1}, {"A\rB", 1}, {"A\r\nB", 1}, {"A\n\rB", 2}, {"A\n\nB", 2}};
    for (const auto &k : cases) {
        Canvas c;
        RECT cell = kCell;
        EXPECT_EQ(DrawTextA(c.dc, k.text, -1, &cell, 0), 16 * (k.linesDown + 1)) << k.text;
        Canvas ref;
        RECT first = kCell, second = kCell;
        // The reference draws A and B separately, with B's cell lowered by the expected number of
        // lines.
        second.top += 16 * k.linesDown;
        DrawTextA(ref.dc, "A", 1, &first, 0);
        DrawTextA(ref.dc, "B", 1, &second, 0);
        EXPECT_EQ(c.surface.pixels, ref.surface.pixels) << k.text;
    }
}

TEST_F(TextTest, lines_below_the_cell_bottom_are_cut) {
    Canvas c;
    RECT cell{10, 10, 60, 30};
    DrawTextA(c.dc, "A\nB\nC", -1, &cell, 0);
    // The lines start at 10, 26 and 42, so the edge at 30 keeps four rows of B and none of C.
    EXPECT_EQ(Difference(c.surface.pixels, w32::Pixels(c.surface.pixels.size(), kUntouched)).bottom, 30);
}

TEST_F(TextTest, tabs_expand_only_with_dt_expandtabs) {
    Canvas plain, expanded;
    RECT a = kCell, b = kCell;
    DrawTextA(plain.dc, "A\tB", -1, &a, 0);
    DrawTextA(expanded.dc, "A\tB", -1, &b, DT_EXPANDTABS);
    // A default tab stop is 8 average widths, 8 * 7 = 56 pixels from the left edge. B begins there
    // when tabs expand; unexpanded, the whole text ends before it.
    EXPECT_LT(plain.Bounds(kBlack).right, kCell.left + 8 * 7);
    EXPECT_GT(expanded.Bounds(kBlack).right, kCell.left + 8 * 7);
}

// The result is the distance from the cell's top to the line's bottom, not the line height.
// Centred, the line starts (60 - 16) / 2 = 22 below the top and ends at 38; at the bottom it ends
// at 60.
TEST_F(TextTest, single_line_alignment_places_the_line_and_returns_its_bottom_offset) {
    const int w = Width("Hi");
    const struct {
        UINT format;
        RECT line;
        int result;
    } cases[] = {
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, {10 + (140 - w) / 2, 32, 10 + (140 - w) / 2 + w, 48}, 38},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {150 - w, 54, 150, 70}, 60},
        {DT_SINGLELINE, {10, 10, 10 + w, 26}, 16},
    };
    for (const auto &k : cases) {
        Canvas c;
        RECT cell = kCell;
        EXPECT_EQ(DrawTextA(c.dc, "Hi", -1, &cell, k.format), k.result) << k.format;
        // The white background fills the line's box, so its bounds give the line's position
        // without depending on letter shapes.
        EXPECT_EQ(c.Bounds(kWhite), k.line) << k.format;
    }
}

TEST_F(TextTest, calcrect_measures_without_drawing) {
    Canvas c;
    // The rectangle starts at one pixel to show that its size does not limit the result: the
    // widest line sets the right edge and two lines of 16 put the bottom at 42.
    RECT r{10, 10, 11, 11};
    EXPECT_EQ(DrawTextA(c.dc, "AB\nCDE", -1, &r, DT_CALCRECT), 32);
    EXPECT_EQ(r, (RECT{10, 10, 10 + std::max(Width("AB"), Width("CDE")), 42}));
    EXPECT_EQ(c.Bounds(kUntouched), (RECT{0, 0, 160, 80}));
    EXPECT_EQ(c.Bounds(kBlack), (RECT{0, 0, 0, 0}));
}

TEST_F(TextTest, wordbreak_wraps_at_spaces) {
    // One pixel too narrow for "aaa b", so not even the first letter of the second word fits
    // beside the first word.
    RECT cell{10, 10, 10 + Width("aaa b") - 1, 70};
    EXPECT_EQ(Drawn("aaa bbb", DT_WORDBREAK, cell), Drawn("aaa\nbbb", 0, cell));
    Canvas c;
    RECT measured = cell;
    EXPECT_EQ(DrawTextA(c.dc, "aaa bbb", -1, &measured, DT_WORDBREAK | DT_CALCRECT), 32);
    // The space at the break is not measured, so the width is that of the wider word alone.
    EXPECT_EQ(measured.right, cell.left + std::max(Width("aaa"), Width("bbb")));
}

TEST_F(TextTest, end_ellipsis_cuts_the_text_and_appends_dots) {
    // The cell fits "AB..." exactly, so keeping a third letter would overflow it.
    RECT cell{10, 10, 10 + Width("AB..."), 30};
    EXPECT_EQ(Drawn("ABCDEFGH", DT_END_ELLIPSIS, cell), Drawn("AB...", 0, cell));
}

TEST_F(TextTest, transparent_mode_leaves_the_background) {
    Canvas c;
    SetBkMode(c.dc, TRANSPARENT);
    RECT cell = kCell;
    DrawTextA(c.dc, "Text", -1, &cell, 0);
    // In the default opaque mode the line's background would be white.
    EXPECT_EQ(c.Bounds(kWhite), (RECT{0, 0, 0, 0}));
    EXPECT_NE(c.Bounds(kBlack), (RECT{0, 0, 0, 0}));
}

TEST_F(TextTest, invalid_utf8_still_draws_and_measures) {
    // Stray bytes, a three-byte sequence cut short and an overlong zero. The first literal is
    // split because the hex escape would otherwise take the A as another digit.
    for (const char *text : {"\xff\xfe" "A", "A\xE2\x82", "\xC0\x80"}) {
        Canvas c;
        RECT cell = kCell;
        EXPECT_EQ(DrawTextA(c.dc, text, -1, &cell, 0), 16);
        EXPECT_NE(c.Bounds(kBlack), (RECT{0, 0, 0, 0})) << text;
    }
}

// The cell starts at row 200 of an 80-row surface. The height is still worked out, so callers can
// rely on it for text that is out of view.
TEST_F(TextTest, a_cell_outside_the_clip_draws_nothing_and_returns_its_height) {
    Canvas c;
    RECT below{10, 200, 60, 216};
    EXPECT_EQ(DrawTextA(c.dc, "A\nB", -1, &below, 0), 32);
    EXPECT_EQ(c.Bounds(kUntouched), (RECT{0, 0, 160, 80}));
}

struct NoTextCase {
    const char *name;
    const char *text;
    int count;
    UINT format;
    RECT after;  // the rectangle afterwards
};

class NoTextTest : public GdiTest, public testing::WithParamInterface<NoTextCase> {};

// The two kinds of nothing differ when measuring: a count of 0 leaves the rectangle alone, while
// an empty string with count -1 shrinks it to zero size at its top left corner.
TEST_P(NoTextTest, draws_nothing_and_returns_0) {
    Canvas c;
    RECT cell = kCell;
    EXPECT_EQ(DrawTextA(c.dc, GetParam().text, GetParam().count, &cell, GetParam().format), 0);
    EXPECT_EQ(cell, GetParam().after);
    EXPECT_EQ(c.Bounds(kUntouched), (RECT{0, 0, 160, 80}));
}

INSTANTIATE_TEST_SUITE_P(
    DrawText, NoTextTest,
    testing::Values(NoTextCase{"count_0", "ABC", 0, 0, kCell}, NoTextCase{"count_0_measured", "ABC", 0, DT_CALCRECT, kCell},
                    NoTextCase{"count_0_at_the_bottom", "ABC", 0, DT_SINGLELINE | DT_BOTTOM, kCell},
                    NoTextCase{"empty_text", "", -1, 0, kCell},
                    NoTextCase{"empty_text_measured", "", -1, DT_CALCRECT, RECT{kCell.left, kCell.top, kCell.left, kCell.top}}),
    [](const testing::TestParamInfo<NoTextCase> &info) { return std::string(info.param.name); });

// With an explicit count the text need not end there: the four letters after "AB" are ignored.
TEST_F(TextTest, count_limits_the_text) {
    Canvas c;
    RECT cell = kCell;
    DrawTextA(c.dc, "ABCDEF", 2, &cell, 0);
    EXPECT_EQ(c.surface.pixels, Drawn("AB", 0));
}

}  // namespace
