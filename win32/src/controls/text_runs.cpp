/*
 * Measures and draws a byte range of text in a regular and a bold font. ForEachPiece cuts the
 * range at the edges of the bold runs and hands the pieces on from left to right; RunsExtent adds
 * up their widths and DrawRuns advances x by them, so both place text alike.
 */
#include "controls/text_runs.h"

#include <algorithm>

namespace w32 {
namespace {

// Calls `piece(start, end, isBold)` for each piece of [from, to) that is
// all bold or all not.
template <typename F>
void ForEachPiece(size_t from, size_t to, const TextRuns &bold, F piece) {
    // The first run that ends after `from`. The search needs the runs in order and apart: with [0,
    // 3) and [5, 8), a start at 4 finds the second.
    auto run = std::lower_bound(bold.begin(), bold.end(), from,
                                [](const std::pair<size_t, size_t> &r, size_t at) { return r.second <= at; });
    size_t at = from;
    while (at < to) {
        if (run == bold.end() || run->first >= to) {
            piece(at, to, false);
            return;
        }
        if (at < run->first) {
            piece(at, run->first, false);
            at = run->first;
        }
        size_t end = std::min(to, run->second);
        piece(at, end, true);
        at = end;
        ++run;
    }
}

// With a null font nothing is selected, so the piece takes the DC's current font and there is
// nothing to put back.
HGDIOBJ Select(HDC dc, HFONT font) { return font != nullptr ? SelectObject(dc, font) : nullptr; }

}  // namespace

HFONT MakeBold(HFONT font) {
    LOGFONTA spec{};
    HGDIOBJ from = font != nullptr ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT);
    if (GetObjectA(from, sizeof spec, &spec) == 0) return nullptr;
    // Height, face and the other attributes stay those of the source font.
    spec.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&spec);
}

int RunsExtent(HDC dc, const char *text, size_t from, size_t to, const TextRuns &bold, const RunFonts &fonts) {
    int width = 0;
    ForEachPiece(from, to, bold, [&](size_t start, size_t end, bool isBold) {
        HGDIOBJ old = Select(dc, isBold ? fonts.bold : fonts.regular);
        SIZE size{};
        GetTextExtentPoint32A(dc, text + start, int(end - start), &size);
        width += int(size.cx);
        if (old != nullptr) SelectObject(dc, old);
    });
    return width;
}

void DrawRuns(HDC dc, int x, int y, const char *text, size_t from, size_t to, const TextRuns &bold,
              const RunFonts &fonts) {
    ForEachPiece(from, to, bold, [&](size_t start, size_t end, bool isBold) {
        HGDIOBJ old = Select(dc, isBold ? fonts.bold : fonts.regular);
        SIZE size{};
        GetTextExtentPoint32A(dc, text + start, int(end - start), &size);
        TextOutA(dc, x, y, text + start, int(end - start));
        x += int(size.cx);
        if (old != nullptr) SelectObject(dc, old);
    });
}

}  // namespace w32
