// TextOutA and the text queries.
#include <cstring>
#include <vector>

#include "kernel/utf8.h"
#include "gdi/dc.h"
#include "gdi/font.h"
#include "gdi/text_line.h"
#include "gdi/text_shape.h"

using namespace w32;

extern "C" {

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    if (count < 0 || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Font &font = CurrentFont(*d);
    // Kept between calls so that their storage is reused, which is why each is cleared before it
    // is filled.
    static std::vector<PlacedChar> chars;
    static std::vector<uint32_t> cps;
    chars.clear();
    int width = 0;
    bool laidOut = false;
    // The quick path puts each character at the sum of the advances before it. The first one that
    // needs layout ends it, because order and joining depend on the whole line: what was placed so
    // far is dropped and the text is decoded again from its start.
    for (size_t pos = 0; pos < size_t(count);) {
        const uint32_t cp = Utf8Next(text, size_t(count), &pos);
        if (CharNeedsLayout(cp)) {
            laidOut = true;
            break;
        }
        const Glyph &g = font.GlyphOf(cp);
        chars.push_back(PlacedChar{cp, &g, width, false});
        width += g.advance;
    }
    if (laidOut) {
        chars.clear();
        cps.clear();
        for (size_t pos = 0; pos < size_t(count);) cps.push_back(Utf8Next(text, size_t(count), &pos));
        width = LayOutLine(font, cps.data(), nullptr, cps.size(), chars);
    }
    const UINT align = d->state.textAlign;
    // With TA_UPDATECP the DC's current position replaces the x and y passed in.
    if (align & TA_UPDATECP) {
        x = d->state.position.x;
        y = d->state.position.y;
    }
    int left = x;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it is compared whole and tested first.
    // For x = 100 and a width of 31, centred text starts at 85 and right-aligned text at 69.
    if ((align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (align & TA_RIGHT) {
        left = x - width;
    }
    const TEXTMETRICA &tm = font.Metrics();
    int top = y;
    // In the same way TA_BASELINE (24) contains TA_BOTTOM (8) and has to be tested before it.
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top = y - tm.tmAscent;
    } else if (align & TA_BOTTOM) {
        top = y - tm.tmHeight;
    }
    PaintTextLine(*d, font, left, top, chars.data(), chars.size(), width, LinePaint{});
    // The position moves to the end of left-aligned text or to the start of right-aligned text, so
    // that the next call carries on from there. Centred text leaves it alone.
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER) {
        d->state.position.x = (align & TA_RIGHT) ? left : left + width;
    }
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    DC *d = ValidDCWith(dc, metrics);
    if (d == nullptr) {
        return FALSE;
    }
    *metrics = CurrentFont(*d).Metrics();
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return FALSE;
    }
    if (size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Font &font = CurrentFont(*d);
    // Empty text may come with a null pointer, so it is not measured; it still gets the font's
    // height.
    size->cx = count == 0 ? 0 : font.TextWidth(text, size_t(count));
    size->cy = font.Metrics().tmHeight;
    return TRUE;
}

}  // extern "C"
