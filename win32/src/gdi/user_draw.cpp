// USER32 drawing on GDI: brushes over rectangles, focus frames, 3-D edges,
// icons.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

using namespace w32;

namespace {

// A brush handle's colour.  As in Win32, the values 1 to 31 stand for
// the system colour COLOR_* + 1.  False for a hollow or unknown brush.
bool BrushPixel(HBRUSH brush, Pixel *pixel, bool *valid) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    *valid = true;
    if (value >= 1 && value <= 31) {
        *pixel = PixelFromColorRef(GetSysColor(int(value) - 1));
        return true;
    }
    const GdiObject *o = ObjectFromHandle(brush);
    if (o == nullptr || o->type != OBJ_BRUSH) {
        *valid = false;
        return false;
    }
    *pixel = PixelFromColorRef(o->color);
    return o->style != BS_NULL;
}

}  // namespace

extern "C" {

int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0;
    }
    Pixel p = 0;
    bool valid = false;
    const bool paints = BrushPixel(brush, &p, &valid);
    if (rect == nullptr || !valid) {
        SetLastError(rect == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    if (paints) {
        FillDCRect(*d, *rect, p);
    }
    return 1;
}

int WINAPI FrameRect(HDC dc, const RECT *rect, HBRUSH brush) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0;
    }
    Pixel p = 0;
    bool valid = false;
    const bool paints = BrushPixel(brush, &p, &valid);
    if (rect == nullptr || !valid) {
        SetLastError(rect == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    const RECT &r = *rect;
    if (!paints || r.right <= r.left || r.bottom <= r.top) {
        return 1;
    }
    FillDCRect(*d, RECT{r.left, r.top, r.right, r.top + 1}, p);
    FillDCRect(*d, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p);
    FillDCRect(*d, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, p);
    FillDCRect(*d, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, p);
    return 1;
}

BOOL WINAPI InvertRect(HDC dc, const RECT *rect) {
    DC *d = ValidDCWith(dc, rect);
    if (d == nullptr) {
        return FALSE;
    }
    XorDCRect(*d, *rect, 0xFFFFFF);
    return TRUE;
}

// Every other pixel of the frame inverted, so that a second call removes it.
BOOL WINAPI DrawFocusRect(HDC dc, const RECT *rect) {
    DC *d = ValidDCWith(dc, rect);
    if (d == nullptr) {
        return FALSE;
    }
    const RECT r = *rect;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) {
            XorDCRect(*d, RECT{x, y, x + 1, y + 1}, 0xFFFFFF);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) {
            dot(x, r.bottom - 1);
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) {
            dot(r.right - 1, y);
        }
    }
    return TRUE;
}

// Each border is one pixel: its top-left colour along the top and left
// sides, its bottom-right colour along the right and bottom, which take
// the two far corners.  The outer border comes first, then the inner one
// inside it.
BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    DC *d = ValidDCWith(dc, rect);
    if (d == nullptr) {
        return FALSE;
    }
    struct Border {
        UINT raised, sunken;
        int raisedLight, raisedDark;  // top-left and bottom-right when raised
        int sunkenLight, sunkenDark;  // and when sunken
    };
    // BF_SOFT swaps the raised borders' top-left colours: a push button's look.
    const bool soft = (flags & BF_SOFT) != 0;
    const Border borders[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW,
         COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
         COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    RECT r = *rect;
    for (const Border &b : borders) {
        if (!(edge & (b.raised | b.sunken))) {
            continue;
        }
        const bool raised = (edge & b.raised) != 0;
        const Pixel light = PixelFromColorRef(GetSysColor(raised ? b.raisedLight : b.sunkenLight));
        const Pixel dark = PixelFromColorRef(GetSysColor(raised ? b.raisedDark : b.sunkenDark));
        if (flags & BF_TOP) {
            FillDCRect(*d, RECT{r.left, r.top, r.right - 1, r.top + 1}, light);
        }
        if (flags & BF_LEFT) {
            FillDCRect(*d, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, light);
        }
        if (flags & BF_RIGHT) {
            FillDCRect(*d, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
        }
        if (flags & BF_BOTTOM) {
            FillDCRect(*d, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
        }
        r.left += (flags & BF_LEFT) ? 1 : 0;
        r.top += (flags & BF_TOP) ? 1 : 0;
        r.right -= (flags & BF_RIGHT) ? 1 : 0;
        r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
    }
    if (flags & BF_MIDDLE) {
        FillDCRect(*d, r, PixelFromColorRef(GetSysColor(COLOR_BTNFACE)));
    }
    if (flags & BF_ADJUST) {
        *rect = r;
    }
    return TRUE;
}

// Every icon shows the standard application look: a small window with a
// title bar, 32 x 32 pixels.
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
    DC *d = ValidDCWith(dc, icon, ERROR_INVALID_HANDLE);
    if (d == nullptr) {
        return FALSE;
    }
    auto fill = [&](int l, int t, int r, int b, COLORREF c) {
        FillDCRect(*d, RECT{x + l, y + t, x + r, y + b}, PixelFromColorRef(c));
    };
    fill(2, 4, 30, 28, RGB(0, 0, 0));
    fill(3, 5, 29, 10, RGB(0, 0, 128));
    fill(3, 10, 29, 27, RGB(255, 255, 255));
    fill(25, 6, 28, 9, RGB(192, 192, 192));
    for (int row = 13; row < 26; row += 4) {
        fill(6, row, 26, row + 1, RGB(128, 128, 128));
    }
    return TRUE;
}

}  // extern "C"
