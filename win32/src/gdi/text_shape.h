// Text as Unicode lays it out: the bidirectional algorithm (FriBidi) puts
// a line in visual order with a left-to-right paragraph, and HarfBuzz
// shapes each run of one level, face and script (Arabic joins, marks
// combine, emoji sequences become one glyph).  Only lines with a
// character that needs either (CharNeedsLayout) take this path: the rest
// keep the layer's own per-character layout, pixel for pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/font.h"
#include "gdi/text_line.h"

namespace w32 {

// Right-to-left and joining scripts, the Indic and South-East Asian
// scripts, bidirectional controls, joiners and selectors, and everything
// from U+10800 on (emoji sequences among it).
inline bool CharNeedsLayout(uint32_t cp) {
    return cp >= 0x0590 &&
           (cp <= 0x1CFF || (cp >= 0x200C && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0xA800 && cp <= 0xABFF) || (cp >= 0xFB1D && cp <= 0xFEFF) ||
            cp >= 0x10800);
}

// Lays out cps[0, count) as one line in visual order, appending a placed
// glyph for each glyph (pen positions from the line's left edge, marked
// underlined where `underlined` marks the character it comes from; null:
// none); returns the line's width.  Without HarfBuzz or FriBidi the
// characters are placed one by one in stored order.
int LayOutLine(Font &font, const uint32_t *cps, const uint8_t *underlined, size_t count, std::vector<PlacedChar> &out);

// The width of a UTF-8 text laid out as one line.
int LaidOutWidth(Font &font, const char *text, size_t length);

}  // namespace w32
