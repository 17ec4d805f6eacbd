// DrawTextA over a long listing: 1,600 lines of five short cells on a
// 1024 x 768 surface, of which only the first 45 lines are visible.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "gdi/surface.h"

namespace {

// Draws the whole listing through a device context opened on an in-memory surface, so clipped rows
// cost time as well. Each pass first blanks the surface with Rectangle, then builds five texts per
// row and sends each through DrawTextA. The context is opened once before the loop and closed
// after it.
void DrawTextListing(benchmark::State &state) {
    w32::Surface surface;
    surface.Resize(1024, 768, 0xFFFFFF);
    w32::DCTarget target;
    target.surface = &surface;
    target.clip.rects.push_back(RECT{0, 0, 1024, 768});
    HDC dc = w32::OpenDC(target);
    const int w = 7, h = 16;
    const int left[5] = {0, 40 * w + 10, 52 * w + 20, 62 * w + 30, 72 * w + 40};
    const int right[5] = {40 * w, 52 * w + 10, 62 * w + 20, 72 * w + 30, 82 * w + 40};
    const char *const types[] = {"integer", "char", "real", "ident", "null", "unknown"};
    char name[32], length[16];
    for (auto _ : state) {
        Rectangle(dc, 0, 0, 1024, 768);
        for (int k = 0; k < 1600; ++k) {
            // Row 0 starts at 36; row 45 starts at 756 and is cut at 768, and later rows lie
            // wholly below the clip.
            const int top = 20 + (k + 1) * h;
            std::snprintf(name, sizeof name, "column_%d", k);
            std::snprintf(length, sizeof length, "%d", k % 300);
            const char *texts[5] = {name, types[k % 6], length, k % 2 ? "Y" : "N", k % 3 ? "N" : "Y"};
            for (int col = 0; col < 5; ++col) {
                RECT cell{left[col], top, right[col], top + h};
                benchmark::DoNotOptimize(DrawTextA(dc, texts[col], -1, &cell, col == 0 ? DT_NOPREFIX : 0));
            }
        }
        benchmark::ClobberMemory();
    }
    w32::CloseDC(dc);
    // 1,600 rows of 5 cells make 8,000 items per pass.
    state.SetItemsProcessed(state.iterations() * 8000);
}
BENCHMARK(DrawTextListing)->Unit(benchmark::kMicrosecond);

}  // namespace
