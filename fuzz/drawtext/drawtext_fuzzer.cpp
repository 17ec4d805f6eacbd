// Arbitrary bytes (invalid UTF-8 included) through DrawTextA, with any
// format and rectangle, and through the layer's text helpers.
//
// Input: the format (4 bytes), the rectangle (4 x 2 bytes), the font
// height (1 byte), then the text.
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/utf8.h"
#include "gdi/surface.h"

namespace {

// Each input is drawn twice and measured once on a 200 by 100 surface, then its text goes to
// CheckHelpers, which tests cutting, copying, decoding and UTF-16 conversion. A broken property
// ends in Require's abort, which the fuzzer records as a crash. Of the drawing calls, only the
// measured extent is checked by value.
void Require(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "text property broken: %s\n", what);
    std::abort();
}

// Bytes in a UTF-8 sequence that starts with `lead`; 0 for a byte that starts none.
size_t SequenceLength(char lead) {
    auto b = static_cast<unsigned char>(lead);
    // C0, C1 and F5 to FF start no valid sequence, and 80 to BF are continuation bytes, so these
    // give 0.
    return b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
}

void CheckHelpers(const std::string &text, size_t limit) {
    size_t cut = w32::Utf8CutLength(text.data(), text.size(), limit);
    if (text.size() <= limit) {
        Require(cut == text.size(), "a text that fits was cut");
    } else {
        Require(cut <= limit, "a cut longer than its limit");
        // Shorter than the limit only to keep a character whole.
        if (cut < limit) {
            // With the bytes C3 A9 and a limit of 1, a cut of 0 passes: the length is 2, and 0 + 2
            // > 1.
            size_t length = SequenceLength(text[cut]);
            Require(length > 1 && cut + length > limit, "a cut that drops more than a split character");
        }
    }

    // The extra byte is room for the terminator; the 0x7f fill means that a zero found at
    // buffer[copied] was written by the copy.
    std::vector<char> buffer(limit + 1, '\x7f');
    size_t copied = w32::CopyTextToBuffer(text.data(), text.size(), buffer.data(), buffer.size());
    Require(copied == cut && buffer[copied] == '\0', "a copy that is not the cut text with its terminator");

    for (size_t pos = 0; pos < text.size();) {
        size_t before = pos;
        uint32_t c = w32::Utf8Next(text.data(), text.size(), &pos);
        // Progress at each step is what ends this loop, on malformed bytes too.
        Require(pos > before && pos <= text.size() && pos - before <= 4, "a decode step out of bounds");
        Require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a decoded surrogate or out-of-range value");
    }

    // Byte pairs become little-endian units, lone surrogates included; an odd last byte is
    // dropped.
    std::vector<uint16_t> wide(text.size() / 2);
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = uint16_t(uint8_t(text[2 * i]) | uint8_t(text[2 * i + 1]) << 8);
    std::string utf8 = w32::Utf16ToUtf8(wide.data(), wide.size());
    for (size_t pos = 0; pos < utf8.size();) {
        size_t before = pos;
        uint32_t c = w32::Utf8Next(utf8.data(), utf8.size(), &pos);
        // A genuine U+FFFD takes three bytes (EF BF BD), so one decoded from another length marks
        // malformed output.
        Require(c != 0xFFFD || pos - before == 3, "UTF-16 converted to invalid UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    UINT format = input.ConsumeIntegral<UINT>();
    RECT rect;
    rect.left = input.ConsumeIntegral<int16_t>();
    rect.top = input.ConsumeIntegral<int16_t>();
    rect.right = input.ConsumeIntegral<int16_t>();
    rect.bottom = input.ConsumeIntegral<int16_t>();
    int height = input.ConsumeIntegralInRange(-40, 40);
    std::string text = input.ConsumeRemainingBytesAsString();

    static w32::Surface surface;
    if (surface.width == 0) surface.Resize(200, 100, 0);
    w32::DCTarget target;
    target.surface = &surface;
    target.clip.rects.push_back(RECT{0, 0, 200, 100});
    HDC dc = w32::OpenDC(target);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);

    // DT_MODIFYSTRING may write the ellipsis into the text: give it room.
    std::string buffer = text + std::string(8, '\0');
    RECT r = rect;
    DrawTextA(dc, buffer.data(), static_cast<int>(text.size()), &r, format);
    // DT_CALCRECT may have rewritten r, so the second call starts from the input's rectangle
    // again.
    r = rect;
    // A length of -1 stops at the first zero, so zeros inside the text shorten it here but not in
    // the call above.
    DrawTextA(dc, buffer.data(), -1, &r, format & ~UINT(DT_MODIFYSTRING));
    SIZE extent;
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
    Require(extent.cx >= 0 && extent.cy >= 0, "a negative text extent");

    // The old font goes back first, since a font must not be deleted while a DC has it selected.
    SelectObject(dc, old);
    DeleteObject(font);
    w32::CloseDC(dc);
    // The first byte picks a limit from 0 to the text's size: "A" (65) leading 10 bytes gives 65 %
    // 11 = 10, the case where nothing is cut.
    CheckHelpers(text, text.empty() ? 0 : uint8_t(text[0]) % (text.size() + 1));
    return 0;
}
