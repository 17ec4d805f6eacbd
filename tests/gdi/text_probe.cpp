// Draws its argument (UTF-8) with TextOutA in the System font, black on
// white, and prints the measured width and the number of inked pixels:
// a fresh process for each font configuration the tests try.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "gdi/dc.h"
#include "gdi/surface.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: text_probe TEXT\n");
        return 2;
    }
    w32::Surface surface;
    surface.Resize(400, 32, 0xFFFFFF);
    w32::DCTarget target;
    target.surface = &surface;
    target.clip.rects.push_back(RECT{0, 0, 400, 32});
    HDC dc = w32::OpenDC(target);
    const int length = int(strlen(argv[1]));
    TextOutA(dc, 4, 4, argv[1], length);
    SIZE size{};
    GetTextExtentPoint32A(dc, argv[1], length, &size);
    int ink = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) ink += surface.Row(y)[x] != 0xFFFFFF;
    printf("%ld %d\n", long(size.cx), ink);
    w32::CloseDC(dc);
    return 0;
}
