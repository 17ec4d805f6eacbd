// Pixel primitives.
#include "gdi/raster.h"

#include <cstring>

namespace w32 {

// Writes pixels to a Surface: solid fills, XOR fills and one-colour blending through a coverage
// mask. The DC functions shift their rectangle by the target's origin, then ForEachClipRect passes
// the parts that may be drawn to the surface functions; MayDraw skips the shift, so it takes
// surface coordinates. Fills and XORs are repeated on the scaled surface when there is one.
bool MayDraw(const DC &dc, int x, int y) {
    bool inside = false;
    ForEachClipRect(dc, RECT{x, y, x + 1, y + 1}, [&](const RECT &) { inside = true; });
    return inside;
}

void FillPixels(Surface &s, const RECT &r, Pixel p) {
    // Must come first: a negative width would turn into a huge count below.
    if (!RectHasArea(r)) {
        return;
    }
    if (s.scaled) {
        FillPixels(*s.scaled, ScaledRect(s, r), p);
    }
    // One row by hand, the others copied: memcpy is far faster on wide fills.
    Pixel *first = s.Row(r.top) + r.left;
    const size_t count = size_t(r.right - r.left);
    std::fill_n(first, count, p);
    for (int y = r.top + 1; y < r.bottom; ++y) {
        std::memcpy(s.Row(y) + r.left, first, count * sizeof(Pixel));
    }
}

// Applying the same XOR twice restores the old pixels, on the scaled surface too.
void XorPixels(Surface &s, const RECT &r, Pixel p) {
    if (!RectHasArea(r)) {
        return;
    }
    if (s.scaled) {
        XorPixels(*s.scaled, ScaledRect(s, r), p);
    }
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel *row = s.Row(y);
        for (int x = r.left; x < r.right; ++x) {
            row[x] ^= p;
        }
    }
}

void BlendMask(Surface &s, const RECT &clip, int x, int y, const uint8_t *mask, int w, int h, Pixel color) {
    const RECT r = IntersectRects(clip, RECT{x, y, x + w, y + h});
    if (!RectHasArea(r)) {
        return;
    }
    const unsigned cr = (color >> 16) & 0xff, cg = (color >> 8) & 0xff, cb = color & 0xff;
    for (int py = r.top; py < r.bottom; ++py) {
        // Skips what the clip cuts off. With an 8-wide mask at (10, 5) and a clip starting at (12,
        // 6), the first byte read is 1 * 8 + 2 = 10.
        const uint8_t *m = mask + size_t(py - y) * size_t(w) + size_t(r.left - x);
        Pixel *row = s.Row(py);
        for (int px = r.left; px < r.right; ++px, ++m) {
            const unsigned a = *m;
            if (a == 0) {
                continue;
            }
            if (a == 255) {
                row[px] = color;
                continue;
            }
            const Pixel d = row[px];
            const unsigned dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
            // The two weights add up to 255, so no channel can overflow into its neighbour. Colour
            // 200 over 100 at coverage 51 gives (10200 + 20400) / 255 = 120.
            row[px] = (((cr * a + dr * (255 - a)) / 255) << 16) | (((cg * a + dg * (255 - a)) / 255) << 8) |
                      ((cb * a + db * (255 - a)) / 255);
        }
    }
}

namespace {
RECT ToSurface(const DC &dc, const RECT &r) {
    const POINT o = dc.target.origin;
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}
}  // namespace

void FillDCRect(DC &dc, const RECT &r, Pixel p) {
    ForEachClipRect(dc, ToSurface(dc, r), [&](const RECT &c) { FillPixels(*dc.target.surface, c, p); });
}

void XorDCRect(DC &dc, const RECT &r, Pixel p) {
    ForEachClipRect(dc, ToSurface(dc, r), [&](const RECT &c) { XorPixels(*dc.target.surface, c, p); });
}

// Goes through the rectangle fill, so one pixel is clipped and carried to the scaled surface in
// the same way.
void SetDCPixel(DC &dc, int x, int y, Pixel p) {
    FillDCRect(dc, RECT{x, y, x + 1, y + 1}, p);
}

}  // namespace w32
