// One line of text as TextOutA and DrawTextA paint it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "gdi/dc.h"
#include "gdi/font.h"

namespace w32 {

struct PlacedChar {
    uint32_t codePoint;
    const Glyph *glyph;
    int x;           // pen position, from the line's left edge
    bool underlined; // a mnemonic prefix came before it
    // A shaped glyph: the font's face `face` (Font::GlyphAt) and glyph
    // number `index`, raised by `dy` pixels; -1: the glyph of codePoint.
    int face = -1;
    unsigned index = 0;
    int dy = 0;
    int advance = 0;  // shaped: the pen's step after it
};

struct LinePaint {
    bool glyphs = true;      // DT_PREFIXONLY draws only the underlines
    bool underlines = true;  // DT_HIDEPREFIX hides them
    const RECT *cell = nullptr;  // DC coordinates; null: only the DC's clip
    int height = 0;              // of the background; 0: the font's cell height
    int shift = 0;               // subtracted from every character's x
};

// Paints chars[0..count) with the line's top left at (x, y) in DC
// coordinates: an opaque background over the line's `width` when the DC's
// mode asks for one, the glyphs in the text colour and the underlines.
void PaintTextLine(DC &dc, Font &font, int x, int y, const PlacedChar *chars, size_t count, int width,
                   const LinePaint &how);

}  // namespace w32
