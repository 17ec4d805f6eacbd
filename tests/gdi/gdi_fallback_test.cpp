// Characters the System font lacks: drawn and measured from the face that
// fontconfig proposes for them, scaled to the line height.
#include <windows.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_canvas.h"
#include "scratch_directory.h"
#include "kernel/utf8.h"

namespace {

constexpr w32::Pixel kWhite = 0xFFFFFF;
// On the 32-row canvas the line takes rows 4..19, which leaves free rows above and below where ink
// outside the line would show.
constexpr int kLeft = 4, kTop = 4, kLineHeight = 16;

struct Ink {
    int count = 0;
    int rows = 0;  // height of the inked box
    RECT box{0, 0, 0, 0};
};

// The picture TextOutA draws of `text` in the System font, black on white.
w32::Pixels Draw(const std::string &text, Ink *ink, int *extent) {
    Canvas c(240, 32);
    // The length counts bytes, not characters, so multi-byte UTF-8 text passes its full size.
    TextOutA(c.dc, kLeft, kTop, text.data(), int(text.size()));
    SIZE size{};
    GetTextExtentPoint32A(c.dc, text.data(), int(text.size()), &size);
    *extent = size.cx;
    // The box starts inside out, so the first inked pixel sets all four edges; right and bottom
    // are exclusive.
    RECT b{c.surface.width, c.surface.height, 0, 0};
    for (int y = 0; y < c.surface.height; ++y) {
        for (int x = 0; x < c.surface.width; ++x) {
            const w32::Pixel p = c.At(x, y);
            // TextOutA fills its background white, so whatever is neither white nor untouched is
            // ink, partly covered pixels included. The count adds to what the caller passes in, so
            // each picture needs a fresh Ink.
            if (p != kWhite && p != kUntouched) {
                ++ink->count;
                b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                         std::max<LONG>(b.bottom, y + 1)};
            }
        }
    }
    // With no ink the box would still be inside out (240,32,0,0), hence the explicit empty one.
    ink->box = ink->count > 0 ? b : RECT{0, 0, 0, 0};
    ink->rows = ink->count > 0 ? int(b.bottom - b.top) : 0;
    return c.surface.pixels;
}

// FreeType's own rendering of the same characters from the file that the
// system's fontconfig proposes for each, sized so that the face's ascent
// and descent fill the System font's 16-pixel line, without antialiasing
// as the System font draws.
struct Reference {
    // Ink and advance are sums over the characters; maxRows is the height of the tallest single
    // glyph.
    int inkCount = 0;
    int maxRows = 0;
    int advance = 0;
    std::string files;
};

// Looks up and renders each code point alone, without shaping or joining, so it matches a drawing
// that also places one glyph per character.
Reference RenderDirectly(const std::string &text) {
    Reference r;
    FcConfig *config = FcInitLoadConfigAndFonts();
    FT_Library library = nullptr;
    if (config == nullptr || FT_Init_FreeType(&library) != 0) {
        ADD_FAILURE() << "no fontconfig or FreeType";
        return r;
    }
    // Utf8Next moves pos past the character it decodes, so the loop has no step of its own.
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = w32::Utf8Next(text.data(), text.size(), &pos);
        FcPattern *pattern = FcPatternCreate();
        FcCharSet *chars = FcCharSetCreate();
        FcCharSetAddChar(chars, cp);
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        // The pattern keeps its own reference to the set, so this one can go at once.
        FcCharSetDestroy(chars);
        // FcFontMatch expects a pattern that has been through both substitutions, in this order.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern *match = FcFontMatch(config, pattern, &result);
        FcChar8 *file = nullptr;
        int index = 0;
        FT_Face face = nullptr;
        // The file name belongs to match, so match has to live until the last message that prints
        // it.
        if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
            ADD_FAILURE() << "fontconfig proposes no font for U+" << std::hex << cp;
        } else {
            // A collection file holds several faces, and the index picks the one proposed; it
            // stays 0 if the pattern has none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            r.files += std::string(reinterpret_cast<const char *>(file)) + ' ';
            if (FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face) != 0) {
                ADD_FAILURE() << "FreeType cannot open " << file;
                face = nullptr;
            }
        }
        if (face != nullptr) {
            // FreeType gives the descender as a negative number below the baseline; the sum
            // further down needs it positive.
            double ascent = face->ascender, descent = -face->descender;
            // The OS/2 table's Windows metrics win where they exist and are not both zero, since
            // their sum is a divisor below.
            if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
                ascent = os2->usWinAscent;
                descent = os2->usWinDescent;
            }
            // Scales the em so that ascent plus descent make 16 pixels: with 1000 units per em,
            // ascent 1160 and descent 288, 16 * 1000 / 1448 rounds to an em of 11 pixels.
            const long em = std::lround(kLineHeight * face->units_per_EM / (ascent + descent));
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
            const FT_UInt glyph = FT_Get_Char_Index(face, cp);
            // Index 0 is the face's missing-glyph picture, which would otherwise be counted as
            // real ink.
            EXPECT_NE(glyph, 0u) << file << " lacks U+" << std::hex << cp;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) == 0 &&
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
                const FT_Bitmap &b = face->glyph->bitmap;
                for (unsigned y = 0; y < b.rows; ++y) {
                    for (unsigned x = 0; x < b.width; ++x) {
                        // One bit per pixel, the leftmost in the high bit: x = 10 is bit 5 of byte
                        // 1. Rows are pitch bytes apart, which can be more than the width needs.
                        r.inkCount += (b.buffer[y * unsigned(b.pitch) + (x >> 3)] >> (7 - (x & 7))) & 1;
                    }
                }
                r.maxRows = std::max(r.maxRows, int(b.rows));
                // Advances are in 64ths of a pixel. Each is rounded before it is added, for
                // example 700 + 32 = 732, shifted to 11, so the sum matches glyphs placed on whole
                // pixels.
                r.advance += int((face->glyph->advance.x + 32) >> 6);
            }
            FT_Done_Face(face);
        }
        if (match != nullptr) {
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FT_Done_FreeType(library);
    FcConfigDestroy(config);
    return r;
}

struct Script {
    const char *name;
    const char *text;
};

// GoogleTest finds this by its name and prints the case name where it would otherwise dump the
// struct's bytes.
void PrintTo(const Script &s, std::ostream *out) { *out << s.name; }

class FallbackTest : public GdiTest, public ::testing::WithParamInterface<Script> {};

TEST_P(FallbackTest, draws_the_glyphs_fontconfig_proposes_at_the_line_height_and_measures_them) {
    const std::string text = GetParam().text;
    Ink ink;
    int extent = 0;
    const w32::Pixels drawn = Draw(text, &ink, &extent);
    const Reference ref = RenderDirectly(text);
    SCOPED_TRACE(ref.files);

    // The same glyphs: their ink within a tenth, their height within a row.
    ASSERT_GT(ref.inkCount, 0);
    // The slack is a tenth plus 2 pixels, so 120 reference pixels allow a difference of 14; the 2
    // keeps small counts from getting almost none.
    EXPECT_NEAR(ink.count, ref.inkCount, ref.inkCount / 10 + 2);
    // ink.rows spans the whole text but maxRows is one glyph, so a script added to the list needs
    // a glyph that covers nearly the full height of the others.
    EXPECT_NEAR(ink.rows, ref.maxRows, 1);
    // Inside the System font's cell: the line's geometry stays.
    EXPECT_GE(ink.box.top, kTop);
    EXPECT_LE(ink.box.bottom, kTop + kLineHeight);
    // Measured by the glyphs actually drawn.
    EXPECT_EQ(extent, ref.advance);

    // Not the missing-glyph box: a plane-16 private character no font has
    // draws that box, as many times as the text has characters.
    std::string boxes;
    for (size_t pos = 0; pos < text.size();) {
        w32::Utf8Next(text.data(), text.size(), &pos);
        boxes += "\xF4\x8F\xBF\xBD";  // U+10FFFD
    }
    Ink boxInk;
    int boxExtent = 0;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel arrays.
    EXPECT_TRUE(Draw(boxes, &boxInk, &boxExtent) != drawn);
    EXPECT_NE(boxInk.count, ink.count);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FallbackTest,
                         ::testing::Values(Script{"cjk_table_name", "顧客"}, Script{"cjk_field_name", "名前"},
                                           // Letters that join no neighbour: drawn one by one
                                           // as the reference draws them (joining is the
                                           // shaping test's).
                                           Script{"hebrew", "שלום"}, Script{"arabic", "داد"},
                                           Script{"devanagari", "नमस"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The desktop's font configuration is the one fontconfig reads:
// FONTCONFIG_FILE, when set, names it.  Devanagari, which no face of the
// System font has, comes from a font folder that configuration lists, and
// shows the missing-glyph boxes when it lists none with Devanagari.
class FontConfiguration : public ::testing::Test {
protected:
    korvo_test::TempDirectory scratch_{"korvo-fontconfig", ::testing::Test::HasFailure};

    // The probe's "width ink" for `text` under the configuration `fonts`
    // lists (the font folders), or the desktop's own when null.
    std::string Probe(const std::string &text, const char *fonts) {
        std::string command = "env";
        if (fonts != nullptr) {
            const std::string file = scratch_.Path("fonts.conf");
            std::ofstream(file) << "<?xml version=\"1.0\"?><fontconfig><dir>" << fonts << "</dir><cachedir>"
                                << scratch_.Path("cache") << "</cachedir></fontconfig>\n";
            command += " FONTCONFIG_FILE='" + file + "'";
        }
        FILE *p = popen((command + " '" TEXT_PROBE "' '" + text + "'").c_str(), "r");
        std::string out;
        for (int c; p != nullptr && (c = fgetc(p)) != EOF;) out += char(c);
        if (p != nullptr) {
            EXPECT_EQ(pclose(p), 0);
        }
        return out;
    }
};

TEST_F(FontConfiguration, fontconfig_file_names_the_folders_that_missing_characters_come_from) {
    const std::string devanagari = "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8";  // three letters
    const std::string boxes = "\xf4\x8f\xbf\xbd\xf4\x8f\xbf\xbd\xf4\x8f\xbf\xbd";  // U+10FFFD, no font has it
    const std::string desktop = Probe(devanagari, nullptr);
    const std::string missing = Probe(boxes, nullptr);
    ASSERT_NE(desktop, missing);
    EXPECT_EQ(Probe(devanagari, "/usr/share/fonts/truetype/lohit-devanagari"), desktop);
    EXPECT_EQ(Probe(devanagari, "/usr/share/fonts/truetype/dejavu"), missing);
}

using EmojiTest = GdiTest;

TEST_F(EmojiTest, colour_emoji_draws_in_colour_inside_the_line_and_measures_its_width) {
    const std::string text = "\xF0\x9F\x98\x80";  // U+1F600
    Canvas c(240, 32);
    TextOutA(c.dc, kLeft, kTop, text.data(), int(text.size()));
    int coloured = 0;
    RECT box{c.surface.width, c.surface.height, 0, 0};
    for (int y = 0; y < c.surface.height; ++y) {
        for (int x = 0; x < c.surface.width; ++x) {
            const w32::Pixel p = c.At(x, y);
            if (p == kWhite || p == kUntouched) {
                continue;
            }
            const int red = int(p >> 16) & 0xff, green = int(p >> 8) & 0xff, blue = int(p) & 0xff;
            // Black or grey text has three equal channels; a gap above 40 between neighbouring
            // channels marks real colour.
            coloured += std::abs(red - green) > 40 || std::abs(green - blue) > 40;
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
        }
    }
    EXPECT_GT(coloured, 40);
    EXPECT_GE(box.top, kTop);
    EXPECT_LE(box.bottom, kTop + kLineHeight);
    // Guards against a tiny emoji: at least 12 of the 16 rows must be inked. It also fails if
    // nothing was drawn, as the box is then inside out.
    EXPECT_GE(box.bottom - box.top, kLineHeight - 4);
    SIZE size{};
    GetTextExtentPoint32A(c.dc, text.data(), int(text.size()), &size);
    // The measured width must cover the ink but stay within 20 pixels, so that an unscaled colour
    // bitmap's width would not pass.
    EXPECT_GE(size.cx, box.right - box.left);
    EXPECT_LE(size.cx, kLineHeight + 4);
}

}  // namespace
