// Screen images as raw RGB, the client-area frame the schema sheet draws,
// and where ink lies inside a rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool operator==(const ScreenImage &) const = default;
    bool Dark(int x, int y) const;   // ink: luminance below half
    bool Black(int x, int y) const;  // the frame's pen
};

// Runs an ImageMagick command that writes 8-bit RGB to stdout
// (import ... rgb:- or convert FILE rgb:-); empty on failure.
ScreenImage ReadRgb(const std::string &command, int width, int height);

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool operator==(const Box &) const = default;
};

// The client area's frame: a one-pixel black rectangle at least 200 pixels
// wide and 100 high, the topmost one on the screen.
std::optional<Box> FindSheetFrame(const ScreenImage &image);

// The bounding box of the ink inside `area`, or nothing when it is blank.
std::optional<Box> InkBox(const ScreenImage &image, const Box &area);

std::string Describe(const std::optional<Box> &box);
