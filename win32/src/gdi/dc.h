// Device contexts: a target (surface, origin, clip) and the drawing state.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "gdi/surface.h"

namespace w32 {

class Font;

// What SaveDC keeps and RestoreDC brings back.
struct DCState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    // Copies of the selected objects, so that deleting one leaves the DC intact.
    UINT penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF penColor = 0;
    UINT brushStyle = BS_SOLID;
    COLORREF brushColor = 0xFFFFFF;
    LOGFONTA fontSpec{};
    std::shared_ptr<Font> realizedFont;  // null until some text needs it

    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};

    // IntersectClipRect and ExcludeClipRect narrow the target's clip by
    // this region (surface coordinates) when `clipped` is set.
    bool clipped = false;
    ClipRegion clip;
};

struct DC {
    HDC handle = nullptr;
    DCTarget target;
    DCState state;
    std::vector<DCState> saved;
    std::unique_ptr<Surface> ownSurface;  // memory DCs
};

// The DC behind a handle, or null (without setting the last error).
DC *DCFromHandle(HDC dc);
// As above, setting ERROR_INVALID_HANDLE when there is none.
DC *ValidDC(HDC dc);
// As ValidDC, and null after setting `error` when `argument` is null: the
// start of a call that takes a DC and a pointer it needs.
DC *ValidDCWith(HDC dc, const void *argument, DWORD error = ERROR_INVALID_PARAMETER);
bool IsDCHandle(HDC dc);
void CloseAllDCs();

// The selected font, realized on first use.
Font &CurrentFont(DC &dc);

// The screen's size, for DCs without a surface of their own.  The window
// system, which owns the display, tells GDI where to ask.
using ScreenSizeSource = SIZE (*)();
void SetScreenSizeSource(ScreenSizeSource source);

}  // namespace w32
