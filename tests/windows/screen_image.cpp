/*
 * Loads raw RGB captures from a command's output and measures them: where a large black frame
 * lies, and where dark pixels lie inside a rectangle. Pixels are stored row by row, three bytes
 * each. The two pixel tests index them without bounds checks, so the searches keep their
 * coordinates inside the image. A failed read yields a 0x0 image, in which both searches find
 * nothing.
 */
#include "screen_image.h"

#include <algorithm>
#include <cstdio>

bool ScreenImage::Dark(int x, int y) const {
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    // The weights add up to 1000, which keeps the sum in integers: pure red gives 255 * 299 =
    // 76245 and is dark, pure green gives 149685 and is not.
    return p[0] * 299 + p[1] * 587 + p[2] * 114 < 128 * 1000;
}

bool ScreenImage::Black(int x, int y) const {
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    return p[0] < 40 && p[1] < 40 && p[2] < 40;
}

ScreenImage ReadRgb(const std::string &command, int width, int height) {
    ScreenImage image;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return image;
    std::vector<uint8_t> bytes(size_t(width) * height * 3);
    size_t got = fread(bytes.data(), 1, bytes.size(), pipe);
    int status = pclose(pipe);
    if (status != 0 || got != bytes.size()) return image;
    image.width = width;
    image.height = height;
    image.rgb = std::move(bytes);
    return image;
}

namespace {

int BlackRunDown(const ScreenImage &image, int x, int y) {
    int end = y;
    while (end < image.height && image.Black(x, end)) ++end;
    return end;
}

bool BlackRow(const ScreenImage &image, int y, int left, int right) {
    for (int x = left; x < right; ++x)
        if (!image.Black(x, y)) return false;
    return true;
}

}  // namespace

std::optional<Box> FindSheetFrame(const ScreenImage &image) {
    for (int y = 0; y < image.height; ++y) {
        int x = 0;
        while (x < image.width) {
            if (!image.Black(x, y)) {
                ++x;
                continue;
            }
            int start = x;
            while (x < image.width && image.Black(x, y)) ++x;
            // x already stands past the run, so the scan resumes behind a short one.
            if (x - start < 200) continue;
            // The right edge is never overdrawn by text; the bottom edge
            // joins it where it ends.
            int bottom = BlackRunDown(image, x - 1, y);
            // For a run from 100 up to x = 400, column 399 is followed down, and the row where it
            // ends must be black from 100 to 399.
            if (bottom - y < 100 || !BlackRow(image, bottom - 1, start, x)) continue;
            return Box{start, y, x, bottom};
        }
    }
    return std::nullopt;
}

std::optional<Box> InkBox(const ScreenImage &image, const Box &area) {
    // Starts inside out, so that the first dark pixel sets all four sides and an area without one
    // keeps left >= right.
    Box ink{area.right, area.bottom, area.left, area.top};
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, image.width); ++x)
            if (image.Dark(x, y)) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    if (ink.left >= ink.right) return std::nullopt;
    return ink;
}

std::string Describe(const std::optional<Box> &box) {
    if (!box) return "blank";
    char text[80];
    std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", box->left, box->top, box->right, box->bottom);
    return text;
}
