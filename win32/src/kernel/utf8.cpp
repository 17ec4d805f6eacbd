/*
 * Converts UTF-16 to UTF-8, decodes UTF-8 one code point at a time, and cuts UTF-8 text to a size
 * without splitting a character. Malformed input is never an error: the converter and the decoder
 * put U+FFFD in its place and go on. CopyTextToBuffer relies on Utf8CutLength to find how much
 * fits, then adds the terminator. The functions keep no state between calls.
 */
#include "kernel/utf8.h"

#include <cstring>

namespace w32 {

std::string Utf16ToUtf8(const uint16_t *text, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// Bytes in the UTF-8 sequence that `lead` starts; 0 when it starts none.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass U+10FFFF, so
    // neither counts as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

size_t Utf8CutLength(const char *text, size_t length, size_t limit) {
    if (length <= limit) return length;
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    // Step back over at most three continuation bytes to the byte that may
    // start the sequence the cut splits.  A run of stray continuation bytes
    // is no character, so it is cut where the limit falls.
    size_t back = limit;
    while (back > 0 && limit - back < 3 && (s[back] & 0xC0) == 0x80) --back;
    if (back == limit) return limit;
    // With "a€" (61 E2 82 AC) and limit 3, back stops at 1; the sequence needs 3 bytes but only 2
    // lie before the limit, so the cut moves to 1.
    if (Utf8SequenceLength(s[back]) > limit - back) return back;
    return limit;
}

// The caller must keep *pos below length, because the first byte is read before any check.
uint32_t Utf8Next(const char *text, size_t length, size_t *pos) {
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t i = *pos;
    unsigned char b = s[i];
    int extra;
    uint32_t c;
    if (b < 0x80) {
        *pos = i + 1;
        return b;
    } else if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        c = b & 0x07;
    } else {
        *pos = i + 1;
        return 0xFFFD;
    }
    // The last continuation byte must lie inside the text; a sequence cut off by the end counts as
    // invalid.
    if (i + size_t(extra) >= length) {
        *pos = i + 1;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        // Just the lead byte is consumed, so E2 41 decodes as U+FFFD and then "A".
        if ((s[i + k] & 0xC0) != 0x80) {
            *pos = i + 1;
            return 0xFFFD;
        }
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    // Reject overlong forms and surrogates.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) {
        *pos = i + 1;
        return 0xFFFD;
    }
    *pos = i + 1 + extra;
    return c;
}

size_t CopyTextToBuffer(const char *src, size_t srcLength, char *buffer, size_t size) {
    if (size == 0 || buffer == nullptr) return 0;
    size_t n = Utf8CutLength(src, srcLength, size - 1);
    // memmove allows src and buffer to overlap.
    std::memmove(buffer, src, n);
    buffer[n] = '\0';
    return n;
}

}  // namespace w32
