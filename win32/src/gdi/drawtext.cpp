// DrawTextA: formatted text in a rectangle.
//
// Index:
//   options        the format bits that shape the layout
//   placing        characters with mnemonic prefixes and tab stops
//   lines          breaks at CR/LF and word wrapping
//   DrawTextA      early exit, alignment, ellipsis, painting
//   mnemonics      the "&" rule for callers that do not draw
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "kernel/utf8.h"
#include "gdi/dc.h"
#include "gdi/font.h"
#include "gdi/mnemonic.h"
#include "gdi/raster.h"
#include "gdi/text_line.h"
#include "gdi/text_shape.h"
#include "gdi/trace.h"

namespace w32 {
namespace {

// ---- options ----------------------------------------------------------------
struct Options {
    UINT format = 0;
    bool prefixes = true;
    int tabWidth = 0;  // 0: tabs are not expanded
    size_t textEnd = 0;  // the length of the whole text
};

Options OptionsOf(UINT format, const TEXTMETRICA &tm) {
    Options o;
    int tabChars = 8;
    if (format & DT_TABSTOP) {
        // The second byte then holds the tab width, not flags.
        tabChars = int((format >> 8) & 0xFF);
        format &= ~UINT(0xFF00);
    }
    o.format = format;
    o.prefixes = !(format & DT_NOPREFIX);
    if (format & DT_EXPANDTABS) {
        o.tabWidth = std::max(1, tabChars) * std::max(1, int(tm.tmAveCharWidth));
    }
    return o;
}

// ---- placing ----------------------------------------------------------------
// Appends the characters of text[begin, end) as they are shown, pen
// positions counted from the source line's start; returns the pen after.
// A line with a character that needs it (and no tab) is laid out in
// visual order and shaped.
int Place(Font &font, const Options &o, const char *text, size_t begin, size_t end, std::vector<PlacedChar> &out) {
    const size_t first = out.size();
    bool needsLayout = false, hasTab = false;
    int x = 0;
    bool underlineNext = false;
    for (size_t pos = begin; pos < end;) {
        // A lone "&" that ends the text prefixes nothing and is shown.
        if (o.prefixes && text[pos] == '&' && pos + 1 < o.textEnd) {
            if (pos + 1 < end && text[pos + 1] == '&') {
                pos += 1;  // "&&" shows one "&"
            } else {
                pos += 1;
                underlineNext = true;
                continue;
            }
        }
        static const Glyph kBlank;
        const uint32_t cp = Utf8Next(text, end, &pos);
        const bool tab = cp == '\t' && o.tabWidth > 0;
        needsLayout = needsLayout || CharNeedsLayout(cp);
        hasTab = hasTab || tab;
        const Glyph &g = tab ? kBlank : font.GlyphOf(cp);
        out.push_back(PlacedChar{cp, &g, x, underlineNext});
        underlineNext = false;
        x = tab ? (x / o.tabWidth + 1) * o.tabWidth : x + g.advance;
    }
    if (!needsLayout || hasTab) {
        return x;
    }
    // The characters as placed, prefixes gone, laid out again as a line.
    static std::vector<uint32_t> cps;
    static std::vector<uint8_t> underlines;  // not vector<bool>: LayOutLine reads an array
    cps.clear();
    underlines.clear();
    for (size_t i = first; i < out.size(); ++i) {
        cps.push_back(out[i].codePoint);
        underlines.push_back(out[i].underlined);
    }
    out.resize(first);
    return LayOutLine(font, cps.data(), underlines.data(), cps.size(), out);
}

// ---- lines ------------------------------------------------------------------
struct Line {
    size_t first = 0;  // into the placed characters
    size_t count = 0;
    int offset = 0;    // pen position of the first character
    int width = 0;
};

int RightEdge(const std::vector<PlacedChar> &chars, size_t i, const Options &o) {
    const PlacedChar &c = chars[i];
    if (c.codePoint == '\t' && o.tabWidth > 0) {
        return (c.x / o.tabWidth + 1) * o.tabWidth;
    }
    return c.x + (c.face >= 0 ? c.advance : c.glyph->advance);
}

// Breaks the characters [first, end) of one source line at spaces so that
// each line fits `maxWidth`; a word wider than that stays whole.
void Wrap(const std::vector<PlacedChar> &chars, size_t first, size_t end, int maxWidth, const Options &o,
          std::vector<Line> &lines) {
    size_t start = first;
    while (true) {
        Line line;
        line.first = start;
        line.offset = start < end ? chars[start].x : 0;
        size_t stop = end;       // one past the line's last character
        size_t next = end;       // where the following line starts
        size_t lastSpace = end;  // the last break opportunity seen
        for (size_t i = start; i < end; ++i) {
            if (chars[i].codePoint == ' ') {
                lastSpace = i;
                continue;
            }
            if (RightEdge(chars, i, o) - line.offset > maxWidth && lastSpace != end && lastSpace > start) {
                stop = lastSpace;
                next = lastSpace;
                break;
            }
        }
        // Spaces at a break belong to neither line.
        while (stop > start && chars[stop - 1].codePoint == ' ' && next != end) {
            --stop;
        }
        while (next < end && chars[next].codePoint == ' ') {
            ++next;
        }
        line.count = stop - start;
        line.width = line.count == 0 ? 0 : RightEdge(chars, stop - 1, o) - line.offset;
        lines.push_back(line);
        if (next >= end) {
            return;
        }
        start = next;
    }
}

// Where each source line ends: CR, LF or CR LF.  A break at the very end
// starts no further line.
template <class F>
void ForEachSourceLine(const char *text, size_t length, bool single, F &&f) {
    if (single) {
        f(size_t(0), length);
        return;
    }
    size_t begin = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        f(begin, i);
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') {
            ++i;
        }
        begin = i + 1;
    }
    if (begin < length || length == 0) {
        f(begin, length);
    }
}

size_t CountSourceLines(const char *text, size_t length, bool single) {
    size_t n = 0;
    ForEachSourceLine(text, length, single, [&](size_t, size_t) { ++n; });
    return n;
}

bool CellVisible(const DC &dc, const RECT &cell) {
    const POINT o = dc.target.origin;
    bool visible = false;
    ForEachClipRect(dc, RECT{cell.left + o.x, cell.top + o.y, cell.right + o.x, cell.bottom + o.y},
                    [&](const RECT &) { visible = true; });
    return visible;
}

// The top of the text block, and DrawTextA's result for it.
int BlockTop(const RECT &r, UINT format, int height) {
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            return r.top + (r.bottom - r.top - height) / 2;
        }
        if (format & DT_BOTTOM) {
            return r.bottom - height;
        }
    }
    return r.top;
}

int Result(const RECT &r, UINT format, int top, int height) {
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - r.top + height : height;
}

// Cuts a line that is wider than `maxWidth` and ends it with "...".
void Ellipsize(Font &font, const std::vector<PlacedChar> &chars, const Line &line, int maxWidth,
               std::vector<PlacedChar> &out) {
    const Glyph &dot = font.GlyphOf('.');
    const int dots = 3 * dot.advance;
    out.clear();
    int x = 0;
    for (size_t i = line.first; i < line.first + line.count; ++i) {
        const PlacedChar &c = chars[i];
        if (c.x - line.offset + c.glyph->advance + dots > maxWidth) {
            break;
        }
        out.push_back(PlacedChar{c.codePoint, c.glyph, c.x - line.offset, c.underlined});
        x = c.x - line.offset + c.glyph->advance;
    }
    for (int k = 0; k < 3; ++k) {
        out.push_back(PlacedChar{'.', &dot, x + k * dot.advance, false});
    }
}

}  // namespace

// ---- mnemonics --------------------------------------------------------------
// The rule Place follows, for those who read a text's "&" without drawing it.
int MnemonicOf(const char *text) {
    for (const char *p = text; p[0] != '\0' && p[1] != '\0'; ++p) {
        if (p[0] != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(p[1]));
    }
    return -1;
}

std::string WithoutPrefixes(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace w32

using namespace w32;

extern "C" int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    DC *d = ValidDC(dc);
    if (d == nullptr) {
        return 0;
    }
    if (rect == nullptr || (text == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = count < 0 ? std::strlen(text) : size_t(count);
    if (d->target.traced && TraceEnabled()) {
        TraceDrawText(*rect, count, format, text, length);
    }
    // No text draws nothing and has no height.  A count of 0 leaves the
    // rectangle as it is; an empty string measures as an empty rectangle.
    if (length == 0) {
        if (count != 0 && (format & DT_CALCRECT)) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    Font &font = CurrentFont(*d);
    const TEXTMETRICA &tm = font.Metrics();
    Options o = OptionsOf(format, tm);
    o.textEnd = length;
    const UINT f = o.format;
    const RECT r = *rect;
    const int lineHeight = int(tm.tmHeight) + ((f & DT_EXTERNALLEADING) ? int(tm.tmExternalLeading) : 0);
    const bool single = (f & DT_SINGLELINE) != 0;
    const bool wrap = (f & DT_WORDBREAK) && !single;

    // Most cells of a long listing lie outside the clip: answer them
    // without measuring a single character.
    if (!wrap && !(f & (DT_CALCRECT | DT_NOCLIP))) {
        const int height = int(CountSourceLines(text, length, single)) * lineHeight;
        if (!CellVisible(*d, r)) {
            return Result(r, f, BlockTop(r, f, height), height);
        }
    }

    static std::vector<PlacedChar> chars;
    static std::vector<Line> lines;
    static std::vector<PlacedChar> cut;
    chars.clear();
    lines.clear();
    ForEachSourceLine(text, length, single, [&](size_t begin, size_t end) {
        const size_t first = chars.size();
        const int lineWidth = Place(font, o, text, begin, end, chars);
        if (wrap) {
            Wrap(chars, first, chars.size(), int(r.right - r.left), o, lines);
            return;
        }
        Line line;
        line.first = first;
        line.count = chars.size() - first;
        line.width = line.count == 0 ? 0 : lineWidth;
        lines.push_back(line);
    });

    const int height = int(lines.size()) * lineHeight;
    if (f & DT_CALCRECT) {
        int widest = 0;
        for (const Line &line : lines) {
            widest = std::max(widest, line.width);
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    const int top = BlockTop(r, f, height);
    LinePaint how;
    how.glyphs = !(f & DT_PREFIXONLY);
    how.underlines = !(f & DT_HIDEPREFIX);
    how.cell = (f & DT_NOCLIP) ? nullptr : &r;
    how.height = lineHeight;
    const int cellWidth = int(r.right - r.left);
    const bool ellipsis = (f & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    int y = top;
    for (const Line &line : lines) {
        if (y >= r.bottom && !(f & DT_NOCLIP)) {
            break;
        }
        const PlacedChar *shown = chars.data() + line.first;
        size_t shownCount = line.count;
        int width = line.width;
        int shift = line.offset;
        if (ellipsis && width > cellWidth) {
            Ellipsize(font, chars, line, cellWidth, cut);
            shown = cut.data();
            shownCount = cut.size();
            width = cut.empty() ? 0 : RightEdge(cut, cut.size() - 1, o);
            shift = 0;
        }
        int x = int(r.left);
        if (f & DT_CENTER) {
            x = int(r.left) + (cellWidth - width) / 2;
        } else if (f & DT_RIGHT) {
            x = int(r.right) - width;
        }
        how.shift = shift;
        PaintTextLine(*d, font, x, y, shown, shownCount, width, how);
        y += lineHeight;
    }
    return Result(r, f, top, height);
}
