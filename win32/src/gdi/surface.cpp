// Surfaces and clip regions.
#include "gdi/surface.h"

#include <algorithm>
#include <climits>

namespace w32 {

void Surface::Resize(int newWidth, int newHeight, Pixel fill) {
    newWidth = std::clamp(newWidth, 0, kLargestSurfaceSide);
    newHeight = std::clamp(newHeight, 0, kLargestSurfaceSide);
    if (scaled) {
        scaled->Resize(newWidth * scale, newHeight * scale, fill);
    }
    if (newWidth == width && newHeight == height) {
        return;
    }
    // Row by row from a row of the fill, each a memcpy: a vector made
    // with the fill is written a pixel at a time, which for the main
    // window was a third of the instructions of a start-up.
    const std::vector<Pixel> fillRow(size_t(newWidth), fill);
    const int keepWidth = std::min(width, newWidth);
    const int keepHeight = std::min(height, newHeight);
    std::vector<Pixel> resized;
    resized.reserve(size_t(newWidth) * size_t(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        int filled = 0;
        if (y < keepHeight) {
            resized.insert(resized.end(), Row(y), Row(y) + keepWidth);
            filled = keepWidth;
        }
        resized.insert(resized.end(), fillRow.begin() + filled, fillRow.end());
    }
    pixels.swap(resized);
    width = newWidth;
    height = newHeight;
}

void Surface::SetScale(int n) {
    n = std::clamp(n, 1, kLargestScale);
    if (n == scale) {
        return;
    }
    scale = n;
    if (n == 1) {
        scaled.reset();
        return;
    }
    scaled = std::make_unique<Surface>();
    scaled->Resize(width * n, height * n, 0xFFFFFF);
    for (int y = 0; y < scaled->height; ++y) {
        const Pixel *from = Row(y / n);
        Pixel *to = scaled->Row(y);
        for (int x = 0; x < scaled->width; ++x) {
            to[x] = from[x / n];
        }
    }
}

RECT ScaledRect(const Surface &s, const RECT &r) {
    const int n = s.scale;
    return RECT{std::min(r.left * n, s.scaled->width), std::min(r.top * n, s.scaled->height),
                std::min(r.right * n, s.scaled->width), std::min(r.bottom * n, s.scaled->height)};
}

bool ClipRegion::Contains(int x, int y) const {
    for (const RECT &r : rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return true;
        }
    }
    return false;
}

void ClipRegion::IntersectWith(const RECT &r) {
    std::vector<RECT> kept;
    kept.reserve(rects.size());
    for (const RECT &c : rects) {
        RECT n{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
               std::min(c.bottom, r.bottom)};
        if (n.left < n.right && n.top < n.bottom) {
            kept.push_back(n);
        }
    }
    rects.swap(kept);
}

RECT ClipRegion::Bounds() const {
    if (rects.empty()) {
        return RECT{0, 0, 0, 0};
    }
    RECT b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const RECT &r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

}  // namespace w32
