// Text in complex scripts as TextOutA and DrawTextA lay it out: put in
// visual order by the bidirectional algorithm with a left-to-right
// paragraph and shaped, compared with HarfBuzz's own shaping of the face
// that draws it, opened afresh by the test at the size the layer uses.
#include <windows.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "gdi_canvas.h"
#include "gdi/font.h"
#include "gdi/text_shape.h"
#include "kernel/utf8.h"

namespace {

std::vector<uint32_t> CodePoints(const std::string &utf8) {
    std::vector<uint32_t> cps;
    for (size_t pos = 0; pos < utf8.size();) cps.push_back(w32::Utf8Next(utf8.data(), utf8.size(), &pos));
    return cps;
}

w32::Font &SystemFont() {
    static std::shared_ptr<w32::Font> font = [] {
        LOGFONTA spec{};
        strcpy(spec.lfFaceName, "System");
        return w32::RealizeFont(spec);
    }();
    return *font;
}

struct Shaped {
    std::vector<unsigned> glyphs;
    std::vector<int> pens;       // pixels from the line's start
    std::vector<unsigned> clusters;
    int width = 0;
};

// The layer's layout of the whole text.
Shaped LayerLayout(const std::string &text) {
    const std::vector<uint32_t> cps = CodePoints(text);
    std::vector<w32::PlacedChar> placed;
    Shaped s;
    s.width = w32::LayOutLine(SystemFont(), cps.data(), nullptr, cps.size(), placed);
    for (const w32::PlacedChar &p : placed) {
        s.glyphs.push_back(p.index);
        s.pens.push_back(p.x);
    }
    return s;
}

// HarfBuzz's shaping of the text, all of one direction, with the face
// that fontconfig proposes for its first character (as the layer asks:
// DejaVu Sans first, colour faces first for emoji), opened again from its
// file and sized as the layer's face of that character is.
Shaped HarfBuzzShaping(const std::string &text, hb_direction_t direction) {
    Shaped s;
    const std::vector<uint32_t> cps = CodePoints(text);
    w32::Font &font = SystemFont();
    const int number = font.FaceFor(cps[0]);
    auto *layerFace = static_cast<FT_Face>(font.FreeTypeFace(number));
    if (layerFace == nullptr) {
        ADD_FAILURE() << "the layer has no face for U+" << std::hex << cps[0];
        return s;
    }
    FcConfig *config = FcInitLoadConfigAndFonts();
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *chars = FcCharSetCreate();
    FcCharSetAddChar(chars, cps[0]);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("DejaVu Sans"));
    if (cps[0] >= 0x1F000) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcChar8 *file = nullptr;
    int index = 0;
    if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        ADD_FAILURE() << "fontconfig proposes no face";
        return s;
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face), 0);
    EXPECT_STREQ(face->family_name, layerFace->family_name);
    double scale = 1.0 / 64;
    if (FT_IS_SCALABLE(face)) {
        FT_Set_Pixel_Sizes(face, 0, layerFace->size->metrics.x_ppem);
    } else {
        int strike = 0;
        for (int i = 0; i < face->num_fixed_sizes; ++i)
            if (face->available_sizes[i].height == layerFace->size->metrics.y_ppem) strike = i;
        FT_Select_Size(face, strike);
        // A strike of colour bitmaps is scaled to the line's 16 pixels.
        scale *= 16.0 / ((face->size->metrics.ascender - face->size->metrics.descender) / 64.0);
    }
    hb_font_t *hb = hb_ft_font_create(face, nullptr);
    hb_ft_font_set_load_flags(hb, FT_IS_SCALABLE(face) ? FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT | FT_LOAD_COLOR);
    hb_buffer_t *buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, cps.data(), int(cps.size()), 0, int(cps.size()));
    hb_buffer_set_direction(buffer, direction);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(hb, buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &n);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &n);
    double pen = 0;
    for (unsigned i = 0; i < n; ++i) {
        s.glyphs.push_back(info[i].codepoint);
        s.pens.push_back(int(std::lround(pen + pos[i].x_offset * scale)));
        s.clusters.push_back(info[i].cluster);
        pen += pos[i].x_advance * scale;
    }
    s.width = int(std::lround(pen));
    hb_buffer_destroy(buffer);
    hb_font_destroy(hb);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return s;
}

struct ScriptCase {
    const char *name;
    const char *text;
    hb_direction_t direction;
    size_t glyphs;  // what the text must come to
};

class ShapedScript : public GdiTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ShapedScript, glyphs_and_pens_are_harfbuzzs_own_for_the_same_face) {
    const ScriptCase &c = GetParam();
    const Shaped ours = LayerLayout(c.text);
    const Shaped theirs = HarfBuzzShaping(c.text, c.direction);
    EXPECT_EQ(ours.glyphs, theirs.glyphs);
    EXPECT_EQ(ours.pens, theirs.pens);
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.glyphs.size(), c.glyphs);
    // Measured as drawn.
    Canvas canvas(240, 32);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, c.text, int(strlen(c.text)), &size));
    EXPECT_EQ(size.cx, ours.width);
}

// Hebrew's six letters right to left; Arabic's seven joined, lam and alef
// in one ligature; Devanagari's five characters as five glyphs, the vowel
// sign i moved before its consonant; a flag's two letters and a family of
// four joined by ZWJs one glyph each.
const ScriptCase kScripts[] = {
    {"hebrew right to left", "\xd7\x9c\xd7\xa7\xd7\x95\xd7\x97\xd7\x95\xd7\xaa", HB_DIRECTION_RTL, 6},
    {"arabic joined", "\xd8\xa7\xd9\x84\xd8\xb9\xd9\x85\xd9\x84\xd8\xa7\xd8\xa1", HB_DIRECTION_RTL, 6},
    {"devanagari marks combined", "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac", HB_DIRECTION_LTR, 5},
    {"flag one glyph", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", HB_DIRECTION_LTR, 1},
    {"zwj family one glyph",
     "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7\xe2\x80\x8d\xf0\x9f\x91\xa6",
     HB_DIRECTION_LTR, 1},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ShapedScript, ::testing::ValuesIn(kScripts),
                         [](const auto &info) { return korvo_test::CaseName(info.param.name); });

using Shaping = GdiTest;

TEST_F(Shaping, hebrew_is_reversed_arabic_takes_its_joining_forms_and_the_vowel_sign_i_goes_first) {
    w32::Font &font = SystemFont();
    const std::vector<uint32_t> hebrew = CodePoints("\xd7\x9c\xd7\xa7\xd7\x95\xd7\x97\xd7\x95\xd7\xaa");
    const Shaped h = LayerLayout("\xd7\x9c\xd7\xa7\xd7\x95\xd7\x97\xd7\x95\xd7\xaa");
    auto *face = static_cast<FT_Face>(font.FreeTypeFace(font.FaceFor(hebrew[0])));
    ASSERT_EQ(h.glyphs.size(), hebrew.size());
    for (size_t i = 0; i < hebrew.size(); ++i)
        EXPECT_EQ(h.glyphs[i], FT_Get_Char_Index(face, hebrew[hebrew.size() - 1 - i])) << i;
    for (size_t i = 1; i < h.pens.size(); ++i) EXPECT_GT(h.pens[i], h.pens[i - 1]) << i;

    const std::vector<uint32_t> arabic = CodePoints("\xd8\xa7\xd9\x84\xd8\xb9\xd9\x85\xd9\x84\xd8\xa7\xd8\xa1");
    const Shaped a = LayerLayout("\xd8\xa7\xd9\x84\xd8\xb9\xd9\x85\xd9\x84\xd8\xa7\xd8\xa1");
    face = static_cast<FT_Face>(font.FreeTypeFace(font.FaceFor(arabic[0])));
    // lam, ain, meem and lam between neighbours that join: medial or
    // initial forms, none the letter's isolated glyph.
    int joined = 0;
    for (size_t i = 0; i < arabic.size(); ++i) joined += a.glyphs[i] != FT_Get_Char_Index(face, arabic[arabic.size() - 1 - i]);
    EXPECT_GE(joined, 4);

    // ki: the vowel sign's glyph comes first, then the consonant's.
    const Shaped ki = LayerLayout("\xe0\xa4\x95\xe0\xa4\xbf");
    face = static_cast<FT_Face>(font.FreeTypeFace(font.FaceFor(0x915)));
    ASSERT_EQ(ki.glyphs.size(), 2u);
    EXPECT_EQ(ki.glyphs[1], FT_Get_Char_Index(face, 0x915));
    EXPECT_NE(ki.glyphs[0], FT_Get_Char_Index(face, 0x915));
}

// Mixed directions follow the bidirectional algorithm in a left-to-right
// paragraph: Latin first, then the Hebrew run and the number after it as
// one right-to-left block, the number's digits left to right.
TEST_F(Shaping, mixed_line_is_ordered_by_the_bidirectional_algorithm) {
    const std::vector<uint32_t> cps = CodePoints("ab \xd7\x90\xd7\x91\xd7\x92 12");
    std::vector<w32::PlacedChar> placed;
    w32::LayOutLine(SystemFont(), cps.data(), nullptr, cps.size(), placed);
    std::vector<uint32_t> visual;
    for (const w32::PlacedChar &p : placed) visual.push_back(p.codePoint);
    const std::vector<uint32_t> expected = {'a', 'b', ' ', '1', '2', ' ', 0x5D2, 0x5D1, 0x5D0};
    EXPECT_EQ(visual, expected);
}

// Latin text never takes the complex path: TextOutA's pixels and
// DrawTextA's widths are the per-character ones, kerning pairs included.
TEST_F(Shaping, latin_text_keeps_its_per_character_layout) {
    for (const char *text : {"AVATAR Wo To", "Table Selection", "caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac 12"}) {
        const std::vector<uint32_t> cps = CodePoints(text);
        bool complex = false;
        int width = 0;
        for (uint32_t cp : cps) {
            complex = complex || w32::CharNeedsLayout(cp);
            width += SystemFont().Advance(cp);
        }
        EXPECT_FALSE(complex) << text;
        Canvas canvas(240, 32);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, text, int(strlen(text)), &size));
        EXPECT_EQ(size.cx, width) << text;
    }
    TEXTMETRICA tm{};
    Canvas canvas(40, 20);
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
}

// TextOutA draws what the layout places: the Hebrew word's ink spans the
// measured width and nothing is drawn from the letters' stored order.
TEST_F(Shaping, text_out_draws_the_laid_out_glyphs) {
    const char *hebrew = "\xd7\x9c\xd7\xa7\xd7\x95\xd7\x97\xd7\x95\xd7\xaa";
    Canvas laidOut(240, 32);
    TextOutA(laidOut.dc, 4, 4, hebrew, int(strlen(hebrew)));
    // The same letters stored in visual order, each alone: the same picture.
    const std::vector<uint32_t> cps = CodePoints(hebrew);
    Canvas byHand(240, 32);
    int x = 4;
    for (size_t i = cps.size(); i-- > 0;) {
        char utf8[4] = {char(0xC0 | (cps[i] >> 6)), char(0x80 | (cps[i] & 0x3F))};
        TextOutA(byHand.dc, x, 4, utf8, 2);
        SIZE size{};
        GetTextExtentPoint32A(byHand.dc, utf8, 2, &size);
        x += size.cx;
    }
    EXPECT_EQ(laidOut.surface.pixels, byHand.surface.pixels);
    EXPECT_NE(laidOut.Bounds(0x000000), (RECT{0, 0, 0, 0}));
}

// DrawTextA lays a line out as TextOutA does: the same pixels, and
// DT_CALCRECT measures the laid-out width (the Arabic word is narrower
// joined than its letters side by side).
TEST_F(Shaping, draw_text_lays_out_lines_as_text_out_does) {
    for (const char *text : {"\xd7\x9c\xd7\xa7\xd7\x95\xd7\x97\xd7\x95\xd7\xaa",
                             "\xd8\xa7\xd9\x84\xd8\xb9\xd9\x85\xd9\x84\xd8\xa7\xd8\xa1 12"}) {
        const int length = int(strlen(text));
        Canvas byTextOut(240, 32), byDrawText(240, 32);
        SetBkMode(byTextOut.dc, TRANSPARENT);
        SetBkMode(byDrawText.dc, TRANSPARENT);
        TextOutA(byTextOut.dc, 4, 4, text, length);
        RECT cell{4, 4, 236, 28};
        DrawTextA(byDrawText.dc, text, length, &cell, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(byDrawText.surface.pixels, byTextOut.surface.pixels) << text;
        SIZE size{};
        GetTextExtentPoint32A(byTextOut.dc, text, length, &size);
        RECT measured{0, 0, 0, 0};
        DrawTextA(byDrawText.dc, text, length, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        EXPECT_EQ(measured.right, size.cx) << text;
    }
    const std::vector<uint32_t> arabic = CodePoints("\xd8\xa7\xd9\x84\xd8\xb9\xd9\x85\xd9\x84\xd8\xa7\xd8\xa1");
    int apart = 0;
    for (uint32_t cp : arabic) apart += SystemFont().Advance(cp);
    EXPECT_LT(LayerLayout("\xd8\xa7\xd9\x84\xd8\xb9\xd9\x85\xd9\x84\xd8\xa7\xd8\xa1").width, apart);
}

}  // namespace
