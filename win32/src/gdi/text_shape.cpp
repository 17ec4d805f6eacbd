// Bidirectional order and shaping of a line of text.
//
// Index:
//   libraries   HarfBuzz and FriBidi, opened when a line first needs them
//   runs        levels, faces and scripts; runs put in visual order (L2)
//   shaping     each run through HarfBuzz, placed glyph by glyph
#include "gdi/text_shape.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/dynamic_calls.h"

namespace w32 {
namespace {

// ---- libraries --------------------------------------------------------------
// Neither is loaded by a program whose texts are all in simple scripts.
#define W32_HARFBUZZ_CALLS(X) \
    X(hb_ft_font_create) \
    X(hb_ft_font_set_load_flags) \
    X(hb_font_destroy) \
    X(hb_buffer_create) \
    X(hb_buffer_clear_contents) \
    X(hb_buffer_add_codepoints) \
    X(hb_buffer_set_direction) \
    X(hb_buffer_set_script) \
    X(hb_buffer_guess_segment_properties) \
    X(hb_buffer_get_glyph_infos) \
    X(hb_buffer_get_glyph_positions) \
    X(hb_shape) \
    X(hb_unicode_funcs_get_default) \
    X(hb_unicode_script) \
    X(hb_unicode_general_category)
#define W32_FRIBIDI_CALLS(X) \
    X(fribidi_get_bidi_types) \
    X(fribidi_get_bracket_types) \
    X(fribidi_get_par_embedding_levels_ex)
// The lists above are expanded here into one pointer per call and again in LoadLayoutCalls to fill
// them, so a call added to a list is both declared and bound.
struct LayoutCalls {
    W32_HARFBUZZ_CALLS(W32_CALL_POINTER)
    W32_FRIBIDI_CALLS(W32_CALL_POINTER)
};

// Succeeds only when both libraries open and every listed call is found, since LayOutLine uses the
// two together.
bool LoadLayoutCalls(LayoutCalls &calls) {
    void *hb = OpenLibrary("libharfbuzz.so.0", RTLD_LAZY, "text is not shaped");
    void *bidi = OpenLibrary("libfribidi.so.0", RTLD_LAZY, "text is not reordered");
    if (hb == nullptr || bidi == nullptr) return false;
    bool ok = true;
    // The binding macro works on the locals `library` and `ok`, so `library` has to point at the
    // right one before each list is expanded.
    void *library = hb;
    W32_HARFBUZZ_CALLS(W32_BIND_CALL)
    library = bidi;
    W32_FRIBIDI_CALLS(W32_BIND_CALL)
    if (!ok) fprintf(stderr, "text is not shaped: HarfBuzz or FriBidi lacks a call\n");
    return ok;
}

LayoutCalls &Calls() {
    static LayoutCalls calls;
    return calls;
}

// The static makes the first call do the loading and keeps its result: a failure is not tried
// again, and later lines go straight to PlaceOneByOne.
bool LayoutLoaded() {
    static const bool loaded = LoadLayoutCalls(Calls());
    return loaded;
}

// Makes the HarfBuzz font of a face on first use and keeps it in the slot that the Font holds for
// that face. Null, for a face without a FreeType face, is not stored; LayOutLine then places that
// run unshaped.
hb_font_t *ShaperFont(Font &font, int face) {
    std::shared_ptr<void> &state = font.ShaperState(face);
    if (!state) {
        auto *ft = static_cast<FT_Face>(font.FreeTypeFace(face));
        if (ft == nullptr) return nullptr;
        hb_font_t *hb = Calls().hb_ft_font_create(ft, nullptr);
        // Advances as the glyphs are drawn: hinted, as the layer's own.
        Calls().hb_ft_font_set_load_flags(hb, font.LoadFlags(face));
        // The slot's type is void, so the deleter has to carry the knowledge of how to free a
        // HarfBuzz font.
        state = std::shared_ptr<void>(hb, [](void *p) { Calls().hb_font_destroy(static_cast<hb_font_t *>(p)); });
    }
    return static_cast<hb_font_t *>(state.get());
}

// ---- runs -------------------------------------------------------------------
struct Run {
    // Start and length count code points of the line in its stored order, and keep doing so after
    // ToVisualOrder has moved the run.
    size_t start = 0;
    size_t length = 0;
    // Odd levels read right to left, even ones left to right.
    FriBidiLevel level = 0;
    int face = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

// Characters that belong to the character before them: marks, joiners,
// selectors, emoji modifiers and tags.
bool Extends(uint32_t cp) {
    // These are listed by number because the category test below would miss several: joiners and
    // tags count as format characters, emoji modifiers as symbols.
    if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
        (cp >= 0xE0000 && cp <= 0xE0FFF))
        return true;
    const hb_unicode_general_category_t category =
        Calls().hb_unicode_general_category(Calls().hb_unicode_funcs_get_default(), cp);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsRegionalIndicator(uint32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// Cuts the line, in stored order, wherever the level, the face or the script changes, because
// HarfBuzz shapes one direction, font and script at a time.
void SplitIntoRuns(Font &font, const uint32_t *cps, const FriBidiLevel *levels, size_t count, std::vector<Run> &runs) {
    hb_unicode_funcs_t *unicode = Calls().hb_unicode_funcs_get_default();
    int face = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t cp = cps[i];
        // A sequence keeps the face of its first character: after a
        // joiner, and the second of a flag's two letters.
        const bool joined = i > 0 && (cps[i - 1] == 0x200D || (IsRegionalIndicator(cp) && IsRegionalIndicator(cps[i - 1])));
        // The first character always picks a face, even if it is a mark with nothing before it.
        // Later marks and joined characters keep the current one, so that a sequence is not split
        // between two fonts.
        if (i == 0 || !(Extends(cp) || joined)) face = font.FaceFor(cp);
        hb_script_t script = Calls().hb_unicode_script(unicode, cp);
        const bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        if (!runs.empty()) {
            Run &last = runs.back();
            // Spaces, digits and punctuation have no script of their own and join the run before
            // them. A run made only of such characters takes the script of the first letter that
            // joins it: "1a", with one level and face, becomes a single Latin run.
            if (neutral || last.script == HB_SCRIPT_COMMON) {
                if (last.level == levels[i] && last.face == face) {
                    if (!neutral) last.script = script;
                    ++last.length;
                    continue;
                }
            } else if (last.level == levels[i] && last.face == face && last.script == script) {
                ++last.length;
                continue;
            }
        }
        // Inherited and unknown scripts are stored as COMMON too, so the test above needs to look
        // for only one value.
        runs.push_back(Run{i, 1, levels[i], face, neutral ? HB_SCRIPT_COMMON : script});
    }
}

// Rule L2: from the highest level down to the lowest odd one, every
// sequence of runs at that level or above is reversed.
void ToVisualOrder(std::vector<Run> &runs) {
    // Levels as ints: FriBidiLevel is a signed char, in which no level
    // above the highest possible one (125) can stand for "none yet".
    int highest = 0, lowestOdd = 255;
    // Without an odd level lowestOdd stays at 255, the loop below does not run, and a purely
    // left-to-right line keeps its order.
    for (const Run &r : runs) {
        highest = std::max(highest, int(r.level));
        if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, int(r.level));
    }
    // Runs A B C D E at levels 0 1 2 1 0: level 2 reverses C alone, level 1 turns B C D into D C
    // B, and the line reads A D C B E. Only whole runs move here; HarfBuzz already returns the
    // glyphs of a right-to-left run from left to right.
    for (int level = highest; level >= int(lowestOdd) && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + ptrdiff_t(i), runs.begin() + ptrdiff_t(end));
            i = end;
        }
    }
}

// ---- shaping ----------------------------------------------------------------
int PlaceOneByOne(Font &font, const uint32_t *cps, const uint8_t *underlined, size_t count, std::vector<PlacedChar> &out) {
    // Keeps the stored order and leaves `face` at -1, which tells the painter to look glyphs up by
    // code point.
    int x = 0;
    for (size_t i = 0; i < count; ++i) {
        const Glyph &g = font.GlyphOf(cps[i]);
        out.push_back(PlacedChar{cps[i], &g, x, underlined != nullptr && underlined[i]});
        x += g.advance;
    }
    return x;
}

}  // namespace

// Finds the levels with FriBidi, cuts the line into runs, orders them for display and shapes each
// one, moving a single pen from left to right. Characters are appended to `out`, which the caller
// empties, and the line's width is returned. `underlined` may be null; otherwise it holds one flag
// per code point.
int LayOutLine(Font &font, const uint32_t *cps, const uint8_t *underlined, size_t count, std::vector<PlacedChar> &out) {
    if (!LayoutLoaded()) return PlaceOneByOne(font, cps, underlined, count, out);
    static std::vector<FriBidiCharType> types;
    static std::vector<FriBidiBracketType> brackets;
    static std::vector<FriBidiLevel> levels;
    static std::vector<Run> runs;
    types.resize(count);
    brackets.resize(count);
    levels.resize(count);
    runs.clear();
    Calls().fribidi_get_bidi_types(cps, FriBidiStrIndex(count), types.data());
    Calls().fribidi_get_bracket_types(cps, FriBidiStrIndex(count), types.data(), brackets.data());
    // The paragraph always runs left to right, so a line that opens with Hebrew still has that as
    // part of a left-to-right line.
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    // Zero reports failure; with every level at 0 the line is then shaped in its stored order.
    if (Calls().fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(count), &direction,
                                                     levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
    SplitIntoRuns(font, cps, levels.data(), count, runs);
    ToVisualOrder(runs);

    // One buffer serves every line. It is made through the loaded calls, so this must stay behind
    // the LayoutLoaded test.
    static hb_buffer_t *buffer = Calls().hb_buffer_create();
    // Kept as a fraction and rounded only where a position is stored, so that rounding errors do
    // not add up along the line.
    double pen = 0;  // pixels
    for (const Run &run : runs) {
        hb_font_t *hb = ShaperFont(font, run.face);
        if (hb == nullptr) {
            std::vector<PlacedChar> plain;
            const int width = PlaceOneByOne(font, cps + run.start, underlined ? underlined + run.start : nullptr,
                                            run.length, plain);
            // PlaceOneByOne counts from 0, so its positions are moved to where the pen stands.
            for (PlacedChar &c : plain) {
                c.x += int(std::lround(pen));
                out.push_back(c);
            }
            pen += width;
            continue;
        }
        // Clearing also drops the direction and script of the previous run, so both are set again
        // after it.
        Calls().hb_buffer_clear_contents(buffer);
        // The whole line as context: joining looks across the run's ends.
        Calls().hb_buffer_add_codepoints(buffer, cps, int(count), unsigned(run.start), int(run.length));
        Calls().hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (run.script != HB_SCRIPT_COMMON) Calls().hb_buffer_set_script(buffer, run.script);
        // Fills in only what is still unset, such as the script of a run that has none.
        Calls().hb_buffer_guess_segment_properties(buffer);
        Calls().hb_shape(hb, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t *info = Calls().hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t *pos = Calls().hb_buffer_get_glyph_positions(buffer, &n);
        // HarfBuzz gives positions in 1/64 pixel: with a bitmap scale of 1, an advance of 608 is
        // 9.5 pixels.
        const double scale = font.BitmapScale(run.face) / 64;
        for (unsigned i = 0; i < n; ++i) {
            // After shaping, `codepoint` holds a glyph number, and `cluster` the index of the
            // source character. That index counts from the start of the line, not of the run,
            // because the whole line was passed in, so run.start must not be added. A ligature
            // takes the code point and underline of its cluster's character.
            PlacedChar c{cps[info[i].cluster], &font.GlyphAt(run.face, info[i].codepoint),
                         int(std::lround(pen + pos[i].x_offset * scale)),
                         underlined != nullptr && underlined[info[i].cluster]};
            c.face = run.face;
            c.index = info[i].codepoint;
            c.dy = int(std::lround(pos[i].y_offset * scale));
            const double step = pos[i].x_advance * scale;
            // The step is the difference of two rounded pens, so neighbouring underlines meet
            // without gap or overlap. Two steps of 9.5 from 0 give 10 and then 9, together the 19
            // pixels the pen has moved.
            c.advance = int(std::lround(pen + step)) - int(std::lround(pen));
            out.push_back(c);
            pen += step;
        }
    }
    return int(std::lround(pen));
}

}  // namespace w32
