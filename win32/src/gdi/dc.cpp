// Device contexts: creation, selection of objects, state and clipping.
//
// Index:
//   handle table     OpenDC, CloseDC, TargetOfDC, lookups
//   selection        SelectObject, GetCurrentObject, fonts realized lazily
//   state            SaveDC, RestoreDC, colours and modes
//   clipping         IntersectClipRect, ExcludeClipRect, GetClipBox
//   memory DCs       CreateCompatibleDC, DeleteDC, GetDeviceCaps
#include "gdi/dc.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

#include "gdi/font.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

namespace w32 {
namespace {

// Null until SetScreenSizeSource is called. ScreenSizeForDC reads it at the time of the question,
// so a source set later also serves DCs that are already open.
ScreenSizeSource screenSizeSource = nullptr;

SIZE ScreenSizeForDC() {
    return screenSizeSource != nullptr ? screenSizeSource() : SIZE{1024, 768};
}

// Owns the DCs. The map holds pointers rather than DC values, so a DC keeps its address when the
// table rehashes; lastLookup and callers holding a DC* count on that until the handle is closed.
std::unordered_map<HDC, std::unique_ptr<DC>> &DCs() {
    static std::unordered_map<HDC, std::unique_ptr<DC>> dcs;
    return dcs;
}

// Copies the object's attributes beside its handle, so drawing reads the DC alone. For a font,
// realizedFont is replaced even by null: keeping the former one would make CurrentFont return the
// previously selected font.
void SelectInto(DCState &s, HGDIOBJ handle, const GdiObject &o) {
    switch (o.type) {
    case OBJ_PEN:
        s.pen = handle;
        s.penStyle = o.style;
        s.penWidth = o.width;
        s.penColor = o.color;
        break;
    case OBJ_BRUSH:
        s.brush = handle;
        s.brushStyle = o.style;
        s.brushColor = o.color;
        break;
    case OBJ_FONT:
        s.font = handle;
        s.fontSpec = o.font;
        s.realizedFont = o.realized;
        break;
    }
}

void SelectStock(DCState &s, int index) {
    HGDIOBJ handle = GetStockObject(index);
    SelectInto(s, handle, *ObjectFromHandle(handle));
}

// Gives the DC its handle and stock objects before the move into the table, after which `dc` is
// empty. SelectStock dereferences the lookup unchecked, so the three stock objects must exist by
// then.
HDC AddDC(std::unique_ptr<DC> dc) {
    HDC handle = static_cast<HDC>(NewGdiHandle());
    dc->handle = handle;
    SelectStock(dc->state, BLACK_PEN);
    SelectStock(dc->state, WHITE_BRUSH);
    SelectStock(dc->state, SYSTEM_FONT);
    DCs().emplace(handle, std::move(dc));
    return handle;
}

// The region a DC may draw in, as one list (for GetClipBox).
ClipRegion EffectiveClip(const DC &dc) {
    ClipRegion r;
    const RECT everything{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    ForEachClipRect(dc, everything, [&](const RECT &c) { r.rects.push_back(c); });
    return r;
}

// Counts rectangles rather than judging shape: two that together form one rectangle still give
// COMPLEXREGION.
int RegionKind(const ClipRegion &r) {
    return r.rects.empty() ? NULLREGION : r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Narrows the DC's own clip; with no clip yet, it starts from everything.
ClipRegion &OwnClip(DCState &s) {
    if (!s.clipped) {
        s.clipped = true;
        // Half the integer range stands for "everything" and leaves headroom for offsets, such as
        // GetClipBox subtracting the origin.
        s.clip.rects.assign(1, RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
    }
    return s.clip;
}

// Orders the corners and moves them from DC to surface coordinates. With origin (100, 50), the
// call (30, 10, 10, 20) gives left 110, top 60, right 130, bottom 70.
RECT SurfaceRect(const DC &dc, int left, int top, int right, int bottom) {
    const POINT o = dc.target.origin;
    return RECT{std::min(left, right) + o.x, std::min(top, bottom) + o.y, std::max(left, right) + o.x,
                std::max(top, bottom) + o.y};
}

}  // namespace

namespace {
// Painting code makes thousands of calls on one DC in a row.
struct LastLookup {
    // The last handle found and its DC. It must be reset before that DC is destroyed, or the next
    // lookup would return a dangling pointer.
    HDC handle = nullptr;
    DC *dc = nullptr;
};
LastLookup lastLookup;
}  // namespace

// The caller keeps the surface: ownSurface stays null, which is how GetDeviceCaps tells such a DC
// from a memory DC.
HDC OpenDC(const DCTarget &target) {
    auto dc = std::make_unique<DC>();
    dc->target = target;
    return AddDC(std::move(dc));
}

void CloseDC(HDC dc) {
    if (dc == lastLookup.handle) {
        lastLookup = LastLookup{};
    }
    DCs().erase(dc);
}

// Points into the DC itself, so changes take effect at once and the pointer ends with CloseDC. A
// clip already set in DCState is in surface coordinates and does not move with a changed origin.
DCTarget *TargetOfDC(HDC dc) {
    DC *d = DCFromHandle(dc);
    return d == nullptr ? nullptr : &d->target;
}

void SetScreenSizeSource(ScreenSizeSource source) { screenSizeSource = source; }

DC *DCFromHandle(HDC dc) {
    if (dc == nullptr) {
        return nullptr;
    }
    if (dc == lastLookup.handle) {
        return lastLookup.dc;
    }
    auto &dcs = DCs();
    auto it = dcs.find(dc);
    if (it == dcs.end()) {
        return nullptr;
    }
    // Hits alone are remembered; an unknown handle is searched for again, so a DC that gets this
    // handle later is found.
    lastLookup = LastLookup{dc, it->second.get()};
    return lastLookup.dc;
}

DC *ValidDC(HDC dc) {
    DC *d = DCFromHandle(dc);
    if (d == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return d;
}

DC *ValidDCWith(HDC dc, const void *argument, DWORD error) {
    DC *d = ValidDC(dc);
    if (d != nullptr && argument == nullptr) {
        SetLastError(error);
        return nullptr;
    }
    return d;
}

bool IsDCHandle(HDC dc) {
    return DCFromHandle(dc) != nullptr;
}

void CloseAllDCs() {
    lastLookup = LastLookup{};
    DCs().clear();
}

Font &CurrentFont(DC &dc) {
    DCState &s = dc.state;
    // Works from the copied fontSpec, so a font object deleted after its selection still yields a
    // font. The handle is looked up again below because the object may be gone.
    if (!s.realizedFont) {
        s.realizedFont = RealizeFont(s.fontSpec);
        // Later selections of the same object skip the font cache lookup.
        if (GdiObject *o = ObjectFromHandle(s.font); o != nullptr && o->type == OBJ_FONT) {
            o->realized = s.realizedFont;
        }
    }
    return *s.realizedFont;
}

}  // namespace w32

using namespace w32;

extern "C" {

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return nullptr;
    }
    const GdiObject *o = ObjectFromHandle(object);
    if (o == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DCState &s = d->state;
    // Read before SelectInto overwrites the handle; callers pass it back later to restore the
    // former object.
    HGDIOBJ previous = o->type == OBJ_PEN ? s.pen : o->type == OBJ_BRUSH ? s.brush : s.font;
    SelectInto(s, object, *o);
    return previous;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN:
        return d->state.pen;
    case OBJ_BRUSH:
        return d->state.brush;
    case OBJ_FONT:
        return d->state.font;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

int WINAPI SaveDC(HDC dc) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0;
    }
    // The copy takes in the clip but not the target. The returned level counts from 1, so 0 is
    // free to mean failure.
    d->saved.push_back(d->state);
    return int(d->saved.size());
}

BOOL WINAPI RestoreDC(HDC dc, int saved) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    const int depth = int(d->saved.size());
    // A negative number counts back from the newest save: with three saved states, -1 gives 3 + 1
    // - 1 = level 3 and -3 gives level 1. Zero stays 0 and is refused.
    const int level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    d->state = d->saved[size_t(level - 1)];
    // Drops the restored level and those above it: restoring level 2 of 3 leaves one saved state.
    // The copy above must come first.
    d->saved.resize(size_t(level - 1));
    return TRUE;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    // The mask clears the top byte, so a stored colour can never equal CLR_INVALID, the failure
    // result.
    return std::exchange(d->state.textColor, color & 0xFFFFFF);
}

COLORREF WINAPI GetTextColor(HDC dc) {
    DC *d = ValidDC(dc);
    return d == nullptr ? CLR_INVALID : d->state.textColor;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return CLR_INVALID;
    }
    return std::exchange(d->state.bkColor, color & 0xFFFFFF);
}

COLORREF WINAPI GetBkColor(HDC dc) {
    DC *d = ValidDC(dc);
    return d == nullptr ? CLR_INVALID : d->state.bkColor;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0;
    }
    // Neither accepted mode is 0, so 0 as a result always means failure. A refused mode leaves the
    // old one in place.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(d->state.bkMode, mode);
}

int WINAPI GetBkMode(HDC dc) {
    DC *d = ValidDC(dc);
    return d == nullptr ? 0 : d->state.bkMode;
}

UINT WINAPI SetTextAlign(HDC dc, UINT align) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0xFFFFFFFF;  // GDI_ERROR
    }
    return std::exchange(d->state.textAlign, align);
}

int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return ERROR;
    }
    // The DC's own clip is narrowed, but the result describes what remains after the target's clip
    // is applied as well.
    OwnClip(d->state).IntersectWith(SurfaceRect(*d, left, top, right, bottom));
    return RegionKind(EffectiveClip(*d));
}

int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return ERROR;
    }
    const RECT x = SurfaceRect(*d, left, top, right, bottom);
    ClipRegion &clip = OwnClip(d->state);
    std::vector<RECT> kept;
    for (const RECT &r : clip.rects) {
        const RECT i{std::max(r.left, x.left), std::max(r.top, x.top), std::min(r.right, x.right),
                     std::min(r.bottom, x.bottom)};
        // No overlap, or a mere shared edge: r is kept whole.
        if (i.left >= i.right || i.top >= i.bottom) {
            kept.push_back(r);
            continue;
        }
        // What is left of r: the bands above and below, and the sides.
        const RECT parts[4] = {{r.left, r.top, r.right, i.top},
                               {r.left, i.bottom, r.right, r.bottom},
                               {r.left, i.top, i.left, i.bottom},
                               {i.right, i.top, r.right, i.bottom}};
        // Cutting (2, 3, 5, 6) out of (0, 0, 10, 10) leaves (0, 0, 10, 3), (0, 6, 10, 10), (0, 3,
        // 2, 6) and (5, 3, 10, 6). The parts do not overlap, and empty ones are dropped here, so
        // RegionKind's count stays meaningful.
        for (const RECT &p : parts) {
            if (p.left < p.right && p.top < p.bottom) {
                kept.push_back(p);
            }
        }
    }
    clip.rects.swap(kept);
    return RegionKind(EffectiveClip(*d));
}

int WINAPI GetClipBox(HDC dc, LPRECT rect) {
    DC *d = ValidDC(dc);
    if (d == nullptr || rect == nullptr) {
        if (d != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return ERROR;
    }
    const ClipRegion r = EffectiveClip(*d);
    RECT b = r.Bounds();
    // Back from surface to DC coordinates. An empty region has no position to convert, so its
    // bounds are returned unshifted.
    if (!r.rects.empty()) {
        OffsetRect(&b, -d->target.origin.x, -d->target.origin.y);
    }
    *rect = b;
    return RegionKind(r);
}

HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc != nullptr && ValidDC(dc) == nullptr) {
        return nullptr;
    }
    // As on Windows, a new memory DC holds a 1x1 bitmap.
    auto d = std::make_unique<DC>();
    d->ownSurface = std::make_unique<Surface>();
    d->ownSurface->Resize(1, 1, 0xFFFFFF);
    // A plain pointer to the surface the DC owns. Moving the DC's unique_ptr into the table leaves
    // the surface where it is, so the pointer holds as long as the DC.
    d->target.surface = d->ownSurface.get();
    d->target.clip.rects.push_back(RECT{0, 0, 1, 1});
    return AddDC(std::move(d));
}

BOOL WINAPI DeleteDC(HDC dc) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    CloseDC(dc);
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0;
    }
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
        // A memory DC answers with its own bitmap's size, which is 1 right after
        // CreateCompatibleDC, not with the screen's.
        return d->ownSurface ? d->ownSurface->width : ScreenSizeForDC().cx;
    case VERTRES:
        return d->ownSurface ? d->ownSurface->height : ScreenSizeForDC().cy;
    case BITSPIXEL:
        return 32;
    }
    return 0;
}

}  // extern "C"
