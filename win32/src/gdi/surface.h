// Frame buffers and the targets that device contexts draw into.
//
// Every top-level window owns a Surface holding its whole window (frame,
// caption, menu bar and client area); child windows draw into their
// top-level window's surface through a DC whose origin and clip place
// them.  Display back-ends only ever see surfaces.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace w32 {

// 0x00RRGGBB, the order display back-ends and PNG writers want.
using Pixel = uint32_t;

inline Pixel PixelFromColorRef(COLORREF c) {
    return (Pixel(GetRValue(c)) << 16) | (Pixel(GetGValue(c)) << 8) | Pixel(GetBValue(c));
}
inline COLORREF ColorRefFromPixel(Pixel p) {
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

// Where a surface's pixels live.  A large buffer (a main window's, a
// screen's) is mapped from the kernel on its own, 2 MiB aligned and
// offered huge pages, so that touching it costs a fault per 2 MiB instead
// of one per 4 KiB page; a small one comes from the heap.  Growing a
// buffer leaves the new pixels unwritten: Surface::Resize writes each
// pixel once.
struct PixelAllocator {
    using value_type = Pixel;
    template <class T>
    struct rebind {
        static_assert(std::is_same_v<T, Pixel>);
        using other = PixelAllocator;
    };
    PixelAllocator() = default;
    Pixel *allocate(size_t n);
    void deallocate(Pixel *p, size_t n) noexcept;
    void construct(Pixel *) noexcept {}
    template <class... Args>
    void construct(Pixel *p, Args &&...args) noexcept {
        *p = Pixel(std::forward<Args>(args)...);
    }
    bool operator==(const PixelAllocator &) const { return true; }
};
using Pixels = std::vector<Pixel, PixelAllocator>;

// The largest side of a surface, 8192 pixels (256 MiB at most): more
// than any screen shows, so windows are held to it (core/window_placement.cpp).
constexpr int kLargestSurfaceSide = 8192;

// The largest display scale: screen pixels per layer pixel each way.
constexpr int kLargestScale = 4;

struct Surface {
    int width = 0;
    int height = 0;
    Pixels pixels;
    // On a display that scales by more than 1, the same drawing at
    // `scale` times the resolution (fills and lines enlarged, text drawn
    // at the larger size): the pixels that reach the screen.  Everything
    // the program reads, and every coordinate, stays on this surface.
    int scale = 1;
    std::unique_ptr<Surface> scaled;

    // Changes the size, keeping the pixels that both sizes share and
    // filling the new ones with `fill`; each side is held to
    // 0..kLargestSurfaceSide (the scaled surface's as well).
    void Resize(int newWidth, int newHeight, Pixel fill);
    // Starts (n > 1) or ends (n == 1) the scaled surface, which begins as
    // this one's pixels enlarged.
    void SetScale(int n);
    Pixel *Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
    const Pixel *Row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
};

// `r`, a rectangle inside `s`, on its scaled surface (which it must have),
// held to that surface.
RECT ScaledRect(const Surface &s, const RECT &r);

// Rectangles in surface coordinates; a point is inside when it is inside
// any of them.  An empty list clips everything away.
struct ClipRegion {
    std::vector<RECT> rects;
    bool Contains(int x, int y) const;
    // Narrows every rectangle to `r` and drops the empty ones.
    void IntersectWith(const RECT &r);
    RECT Bounds() const;
};

// Where a DC draws.
struct DCTarget {
    Surface *surface = nullptr;
    POINT origin{0, 0};   // the DC's logical (0,0) on the surface
    ClipRegion clip;      // surface coordinates
    HWND window = nullptr;
    bool traced = false;  // W32_TRACE records this DC's drawing calls
};

// Creates a DC with the platform's defaults: BLACK_PEN, WHITE_BRUSH,
// SYSTEM_FONT, black text on an opaque white background.
HDC OpenDC(const DCTarget &target);
void CloseDC(HDC dc);
// The target of a DC made by OpenDC, or null for anything else.
DCTarget *TargetOfDC(HDC dc);

}  // namespace w32
