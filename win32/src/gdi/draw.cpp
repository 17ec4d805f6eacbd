// GDI32 drawing: rectangles, lines, pixels and pattern blits.
#include <cstdlib>

#include "gdi/dc.h"
#include "gdi/raster.h"
#include "gdi/trace.h"

using namespace w32;

namespace {

// Pixels of a pen's dash pattern that are drawn, by step along the line.
bool PenDrawsStep(UINT style, int step) {
    // The step count runs along the whole line, so the pattern repeats: a dash draws steps 0 to 17
    // and skips 18 to 23, a dot draws three and skips three. Styles without a case of their own
    // are drawn solid.
    switch (style) {
    case PS_DASH:
        return step % 24 < 18;
    case PS_DOT:
        return step % 6 < 3;
    default:
        return true;
    }
}

}  // namespace

extern "C" {

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    if (d->target.traced && TraceEnabled()) {
        TraceRectangle(left, top, right, bottom);
    }
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    const DCState &s = d->state;
    const bool fill = s.brushStyle != BS_NULL;
    if (s.penStyle == PS_NULL) {
        // Without an outline, Windows fills one pixel less each way.
        if (fill) {
            FillDCRect(*d, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, PixelFromColorRef(s.brushColor));
        }
        return TRUE;
    }
    // The width is held between 1 and half the shorter side, rounded up, so that opposite edges at
    // most meet: a pen of 9 on a rectangle 6 wide and taller than that becomes 3, and the two
    // sides fill it.
    const int w = std::max(1, std::min({s.penWidth, int(r.right - r.left + 1) / 2, int(r.bottom - r.top + 1) / 2}));
    if (fill) {
        FillDCRect(*d, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, PixelFromColorRef(s.brushColor));
    }
    const Pixel pen = PixelFromColorRef(s.penColor);
    // The top and bottom strips take the full width and the sides only the rows between them, so
    // the corners belong to the horizontal strips.
    FillDCRect(*d, RECT{r.left, r.top, r.right, r.top + w}, pen);
    FillDCRect(*d, RECT{r.left, r.bottom - w, r.right, r.bottom}, pen);
    FillDCRect(*d, RECT{r.left, r.top + w, r.left + w, r.bottom - w}, pen);
    FillDCRect(*d, RECT{r.right - w, r.top + w, r.right, r.bottom - w}, pen);
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = d->state.position;
    }
    d->state.position = POINT{x, y};
    return TRUE;
}

// Bresenham from the current position to (x, y), the end point excluded.
BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    const DCState &s = d->state;
    int x0 = s.position.x, y0 = s.position.y;
    // The position moves before the pen is looked at, since an invisible line must still move it.
    // The old one was copied to x0 and y0 first because `s` refers to this same state.
    d->state.position = POINT{x, y};
    if (s.penStyle == PS_NULL) {
        return TRUE;
    }
    const Pixel pen = PixelFromColorRef(s.penColor);
    const int w = s.penWidth;
    // dy is kept negative so that one error term serves all directions. From (0, 0) to (3, 1), err
    // starts at 2 and the loop draws (0, 0), (1, 0) and (2, 1).
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    for (int step = 0; x0 != x || y0 != y; ++step) {
        if (PenDrawsStep(s.penStyle, step)) {
            // A square of w pixels around the point: w = 3 covers x0 - 1 to x0 + 1, w = 2 covers
            // x0 and x0 + 1, and a width of 0 still gives one pixel.
            FillDCRect(*d, RECT{x0 - (w - 1) / 2, y0 - (w - 1) / 2, x0 + w / 2 + 1, y0 + w / 2 + 1}, pen);
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    const int sx = x + d->target.origin.x, sy = y + d->target.origin.y;
    if (!MayDraw(*d, sx, sy)) {
        return CLR_INVALID;
    }
    return ColorRefFromPixel(d->target.surface->Row(sy)[sx]);
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    // MayDraw wants surface coordinates, so the origin is added here; SetDCPixel below is given
    // the DC's own.
    if (!MayDraw(*d, x + d->target.origin.x, y + d->target.origin.y)) {
        return CLR_INVALID;
    }
    SetDCPixel(*d, x, y, PixelFromColorRef(color));
    return color & 0xFFFFFF;
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    constexpr DWORD kDstInvert = 0x00550009;
    constexpr DWORD kPatInvert = 0x005A0049;
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    // Negative extents reach left or up: x = 10 with width = -4 covers 6 to 10.
    const RECT r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
    switch (rop) {
    case PATCOPY:
        if (d->state.brushStyle != BS_NULL) {
            FillDCRect(*d, r, PixelFromColorRef(d->state.brushColor));
        }
        return TRUE;
    case BLACKNESS:
        FillDCRect(*d, r, 0x000000);
        return TRUE;
    case WHITENESS:
        FillDCRect(*d, r, 0xFFFFFF);
        return TRUE;
    case kDstInvert:
        // XOR with white flips all 24 colour bits, so doing it twice restores the pixels.
        XorDCRect(*d, r, 0xFFFFFF);
        return TRUE;
    case kPatInvert:
        if (d->state.brushStyle != BS_NULL) {
            XorDCRect(*d, r, PixelFromColorRef(d->state.brushColor));
        }
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // extern "C"
