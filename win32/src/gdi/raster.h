// The few pixel primitives every GDI call reduces to: fill, exclusive or
// and glyph masks, each confined to the rectangles a DC may draw in.
// Fills and exclusive ors reach a surface's scaled surface as well, as
// the same rectangles enlarged; glyph masks are drawn on each at its own
// size (gdi/text_line.cpp).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "gdi/dc.h"

namespace w32 {

inline RECT IntersectRects(const RECT &a, const RECT &b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
inline bool RectHasArea(const RECT &r) { return r.left < r.right && r.top < r.bottom; }

// Calls f(rect) for each rectangle (surface coordinates) inside `bounds`
// where the DC may draw: its target's clip, its own clip and the surface.
template <class F>
void ForEachClipRect(const DC &dc, const RECT &bounds, F &&f) {
    const Surface *s = dc.target.surface;
    if (s == nullptr) {
        return;
    }
    const RECT limit = IntersectRects(bounds, RECT{0, 0, s->width, s->height});
    if (!RectHasArea(limit)) {
        return;
    }
    for (const RECT &t : dc.target.clip.rects) {
        const RECT r = IntersectRects(t, limit);
        if (!RectHasArea(r)) {
            continue;
        }
        if (!dc.state.clipped) {
            f(r);
            continue;
        }
        for (const RECT &own : dc.state.clip.rects) {
            const RECT c = IntersectRects(r, own);
            if (RectHasArea(c)) {
                f(c);
            }
        }
    }
}

// Whether the DC may draw the surface pixel (x, y).
bool MayDraw(const DC &dc, int x, int y);

// `r` must already lie inside the surface.
void FillPixels(Surface &s, const RECT &r, Pixel p);
void XorPixels(Surface &s, const RECT &r, Pixel p);
// Draws an 8-bit coverage mask of w x h with its top left at (x, y),
// blending `color` over the surface (not its scaled one), only inside
// `clip`.
void BlendMask(Surface &s, const RECT &clip, int x, int y, const uint8_t *mask, int w, int h, Pixel color);

// DC coordinates in, clipped drawing out.
void FillDCRect(DC &dc, const RECT &r, Pixel p);
void XorDCRect(DC &dc, const RECT &r, Pixel p);
void SetDCPixel(DC &dc, int x, int y, Pixel p);

}  // namespace w32
