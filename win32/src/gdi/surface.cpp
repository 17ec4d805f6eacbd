// Surfaces and clip regions.
#include "gdi/surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace w32 {
namespace {

// Buffers from this size on are mapped on their own, in whole huge pages.
constexpr size_t kMappedFrom = size_t(1) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

size_t MappedLength(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

Pixel *PixelAllocator::allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(Pixel)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(Pixel);
    if (bytes < kMappedFrom) return static_cast<Pixel *>(::operator new(bytes));
    // One huge page more than needed, then the ends cut off so that what
    // is left starts on a huge page.
    const size_t length = MappedLength(bytes);
    void *mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    munmap(reinterpret_cast<void *>(aligned + length), start + kHugePage - aligned);
    madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<Pixel *>(aligned);
}

void PixelAllocator::deallocate(Pixel *p, size_t n) noexcept {
    const size_t bytes = n * sizeof(Pixel);
    if (bytes < kMappedFrom) {
        ::operator delete(p);
    } else {
        munmap(p, MappedLength(bytes));
    }
}

void Surface::Resize(int newWidth, int newHeight, Pixel fill) {
    newWidth = std::clamp(newWidth, 0, kLargestSurfaceSide);
    newHeight = std::clamp(newHeight, 0, kLargestSurfaceSide);
    if (scaled) {
        scaled->Resize(newWidth * scale, newHeight * scale, fill);
    }
    if (newWidth == width && newHeight == height) {
        return;
    }
    // One new buffer, each of its pixels written once: the kept ones
    // copied a row at a time, the rest copied from a row of the fill (a
    // memcpy is many times faster than a fill a pixel at a time).
    const std::vector<Pixel> fillRow(size_t(newWidth), fill);
    const int keepWidth = std::min(width, newWidth);
    const int keepHeight = std::min(height, newHeight);
    Pixels resized(size_t(newWidth) * size_t(newHeight));
    for (int y = 0; y < newHeight && newWidth > 0; ++y) {
        Pixel *to = resized.data() + size_t(y) * size_t(newWidth);
        int filled = 0;
        if (y < keepHeight && keepWidth > 0) {  // a surface of no width has no rows
            std::memcpy(to, Row(y), size_t(keepWidth) * sizeof(Pixel));
            filled = keepWidth;
        }
        std::memcpy(to + filled, fillRow.data() + filled, size_t(newWidth - filled) * sizeof(Pixel));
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
