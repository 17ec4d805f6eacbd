// A standalone surface with a DC on it, for the GDI tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "gdi/objects.h"
#include "gdi/surface.h"

// Pixels nothing draws by default, so that untouched ones stand out.
constexpr w32::Pixel kUntouched = 0x123456;

struct Canvas {
    w32::Surface surface;
    HDC dc = nullptr;

    // The DC's origin sits at `origin` on the surface; its clip is `clip`
    // (surface coordinates) or the whole surface.
    explicit Canvas(int width = 160, int height = 80, POINT origin = {0, 0}, const RECT *clip = nullptr,
                    bool traced = false) {
        surface.Resize(width, height, kUntouched);
        w32::DCTarget t;
        t.surface = &surface;
        t.origin = origin;
        t.clip.rects.push_back(clip != nullptr ? *clip : RECT{0, 0, width, height});
        t.traced = traced;
        dc = w32::OpenDC(t);
    }
    ~Canvas() { w32::CloseDC(dc); }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    w32::Pixel At(int x, int y) const { return surface.Row(y)[x]; }
    // The smallest rectangle holding every pixel of `p`; empty if none.
    RECT Bounds(w32::Pixel p) const {
        RECT b{surface.width, surface.height, 0, 0};
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                if (At(x, y) == p) {
                    b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                             std::max<LONG>(b.bottom, y + 1)};
                }
            }
        }
        return b.left < b.right ? b : RECT{0, 0, 0, 0};
    }
};

inline bool operator==(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream &operator<<(std::ostream &o, const RECT &r) {
    return o << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
}

// Frees what a test created, so that every test starts from the stock objects.
class GdiTest : public ::testing::Test {
protected:
    void TearDown() override { w32::ResetGdiObjects(); }
};
