// Painting a line of placed characters.
#include "gdi/text_line.h"

#include <algorithm>

#include "gdi/raster.h"

namespace w32 {
namespace {

// A colour glyph (premultiplied B, G, R, A bytes) over the surface, only
// inside `clip`; the text colour does not tint it.
void BlendColorGlyph(Surface &s, const RECT &clip, int x, int y, const Glyph &g) {
    const RECT r = IntersectRects(clip, RECT{x, y, x + g.width, y + g.rows});
    if (!RectHasArea(r)) {
        return;
    }
    for (int py = r.top; py < r.bottom; ++py) {
        // Mask rows follow each other without padding, 4 bytes a pixel, so the start skips
        // whatever the clip cut off. With x = -3 and r.left = 0, the first 3 pixels of each row
        // (12 bytes) are passed over.
        const uint8_t *p = g.mask + (size_t(py - y) * size_t(g.width) + size_t(r.left - x)) * 4;
        Pixel *row = s.Row(py);
        for (int px = r.left; px < r.right; ++px, p += 4) {
            const unsigned a = p[3];
            if (a == 0) {
                continue;
            }
            // The glyph's channels are already multiplied by its alpha, so only the surface's
            // share is scaled here, and + 127 rounds the division. With a = 128, a red of 128 over
            // a surface red of 200 gives 128 + (200 * 127 + 127) / 255 = 228.
            const Pixel d = row[px];
            const unsigned keep = 255 - a;
            const unsigned red = p[2] + (((d >> 16) & 0xff) * keep + 127) / 255;
            const unsigned green = p[1] + (((d >> 8) & 0xff) * keep + 127) / 255;
            const unsigned blue = p[0] + ((d & 0xff) * keep + 127) / 255;
            // A sum over 255 would spill into the neighbouring channel of the packed pixel, hence
            // the caps.
            row[px] = (std::min(red, 255u) << 16) | (std::min(green, 255u) << 8) | std::min(blue, 255u);
        }
    }
}

}  // namespace

// Works through the DC's clip one rectangle at a time, and in each paints the background, the
// characters and then the font's own underline and strike-out. The background of a rectangle has
// to be complete before its first glyph, or it would wipe out parts that reach over into a
// neighbour's cell.
void PaintTextLine(DC &dc, Font &font, int x, int y, const PlacedChar *chars, size_t count, int width,
                   const LinePaint &how) {
    if (dc.target.surface == nullptr) {
        return;
    }
    Surface &s = *dc.target.surface;
    const TEXTMETRICA &tm = font.Metrics();
    const int sx = x + dc.target.origin.x;
    const int sy = y + dc.target.origin.y;
    const int height = how.height > 0 ? how.height : int(tm.tmHeight);
    RECT bounds;
    if (how.cell != nullptr) {
        bounds = RECT{how.cell->left + dc.target.origin.x, how.cell->top + dc.target.origin.y,
                      how.cell->right + dc.target.origin.x, how.cell->bottom + dc.target.origin.y};
    } else {
        // Glyphs may reach a little outside their cell (overhangs, italics).
        const int slack = int(tm.tmHeight);
        bounds = RECT{sx - slack, sy - slack, sx + width + slack, sy + height + slack};
    }
    // The background and the font's lines keep to this rectangle, while glyphs may reach as far as
    // `bounds`.
    const RECT line{sx, sy, sx + width, sy + height};
    const Pixel text = PixelFromColorRef(dc.state.textColor);
    const Pixel background = PixelFromColorRef(dc.state.bkColor);
    const bool opaque = dc.state.bkMode == OPAQUE;
    const int baseline = sy + int(tm.tmAscent);
    const int thickness = font.LineThickness();
    // A scaled surface gets each glyph from the larger font, at the pen
    // positions of this one enlarged, so that the line keeps its geometry.
    const int n = s.scale;
    // Null means there is no scaled surface, and everything meant for one is skipped below.
    Font *big = s.scaled ? &font.Scaled(n) : nullptr;

    ForEachClipRect(dc, bounds, [&](const RECT &c) {
        // ScaledRect reads the scaled surface's size, so it may only be called when there is one.
        const RECT bc = big != nullptr ? ScaledRect(s, c) : RECT{};
        if (opaque) {
            const RECT fill = IntersectRects(c, line);
            if (RectHasArea(fill)) {
                // Fills reach the scaled surface by themselves, so unlike the glyphs they need no
                // second call for it.
                FillPixels(s, fill, background);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const PlacedChar &ch = chars[i];
            const int pen = sx + ch.x - how.shift;
            // Stopping here relies on the characters being stored from left to right. The margin
            // of one widest character allows for glyphs that start left of their pen: with c.right
            // = 100 and a widest character of 20, a pen at 119 is still painted and one at 120
            // ends the loop.
            if (pen - int(tm.tmMaxCharWidth) >= c.right) {
                break;  // the rest lies beyond the right edge
            }
            // When only underlines are wanted the placed glyph is enough, since nothing but its
            // advance is read.
            const Glyph &g = how.glyphs ? font.Drawn(*ch.glyph) : *ch.glyph;
            // Rows count downwards, so raising a glyph by dy means subtracting it.
            const int base = baseline - ch.dy;
            if (how.glyphs && g.mask != nullptr) {
                if (g.color) {
                    BlendColorGlyph(s, c, pen + g.left, base - g.top, g);
                } else {
                    BlendMask(s, c, pen + g.left, base - g.top, g.mask, g.width, g.rows, text);
                }
            }
            if (how.glyphs && big != nullptr) {
                // A shaped glyph is found again by face and glyph number, because a code point
                // cannot name a ligature or a joined letter form. Characters placed without
                // shaping have face -1 and go by code point.
                const Glyph &bg =
                    big->Drawn(ch.face >= 0 ? big->GlyphAt(ch.face, ch.index) : big->GlyphOf(ch.codePoint));
                if (bg.mask != nullptr && bg.color) {
                    BlendColorGlyph(*s.scaled, bc, pen * n + bg.left, base * n - bg.top, bg);
                } else if (bg.mask != nullptr) {
                    BlendMask(*s.scaled, bc, pen * n + bg.left, base * n - bg.top, bg.mask, bg.width, bg.rows, text);
                }
            }
            if (how.underlines && ch.underlined) {
                // A shaped character's step was rounded together with its neighbours' and may
                // differ from the glyph's own advance, so the underline takes the step that the
                // layout used.
                const int advance = ch.face >= 0 ? ch.advance : g.advance;
                const RECT u = IntersectRects(
                    c, RECT{pen, sy + font.UnderlineRow(), pen + advance, sy + font.UnderlineRow() + thickness});
                if (RectHasArea(u)) {
                    FillPixels(s, u, text);
                }
            }
        }
        // These lines belong to the font and run across the whole width, whatever how.glyphs and
        // how.underlines say. Coming last, they lie over the glyphs.
        const bool lines[2] = {tm.tmUnderlined != 0, tm.tmStruckOut != 0};
        const int rows[2] = {font.UnderlineRow(), font.StrikeOutRow()};
        for (int k = 0; k < 2; ++k) {
            const RECT u = IntersectRects(c, RECT{sx, sy + rows[k], sx + width, sy + rows[k] + thickness});
            if (lines[k] && RectHasArea(u)) {
                FillPixels(s, u, text);
            }
        }
    });
}

}  // namespace w32
