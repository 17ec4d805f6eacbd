#include "controls/collation.h"

#include <cstdint>

#include "kernel/utf8.h"

namespace w32 {
namespace {

uint32_t Fold(uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x137) return c | 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// The base letters of the accented Latin letters, so that accents weigh
// less than letters, as the Windows list controls sort: "Ö" sorts with
// "O", not after "z".  '*' keeps the code point (the signs x and /).
const char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo*ouuuuyty";
const char kLatinExtendedABase[] = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
                                   "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

uint32_t BaseLetter(uint32_t folded) {
    if (folded >= 0xC0 && folded <= 0xFF && kLatin1Base[folded - 0xC0] != '*')
        return static_cast<unsigned char>(kLatin1Base[folded - 0xC0]);
    if (folded >= 0x100 && folded <= 0x17F) return static_cast<unsigned char>(kLatinExtendedABase[folded - 0x100]);
    return folded;
}

// The folded code point at *pos, advancing it.
uint32_t NextFolded(std::string_view s, size_t *pos) {
    unsigned char b = static_cast<unsigned char>(s[*pos]);
    if (b < 0x80) {
        ++*pos;
        return Fold(b);
    }
    return Fold(Utf8Next(s.data(), s.size(), pos));
}

// The letter that decides the order first: folded, accents dropped.
uint32_t NextPrimary(std::string_view s, size_t *pos) { return BaseLetter(NextFolded(s, pos)); }

int CompareBy(std::string_view a, std::string_view b, uint32_t (*next)(std::string_view, size_t *)) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        uint32_t x = next(a, &i), y = next(b, &j);
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

int CompareListText(std::string_view a, std::string_view b) {
    // Letters first; only texts alike but for accents are told apart by
    // them.
    int primary = CompareBy(a, b, NextPrimary);
    return primary != 0 ? primary : CompareBy(a, b, NextFolded);
}

ListSortKey MakeListSortKey(std::string_view text) {
    unsigned char bytes[16] = {};
    size_t n = 0, pos = 0;
    ListSortKey key;
    bool accented = false;
    while (pos < text.size()) {
        uint32_t folded = NextFolded(text, &pos);
        uint32_t c = BaseLetter(folded);
        // With an accent, equal keys no longer mean equal texts.
        if (c != folded) accented = true;
        unsigned char utf8[4];
        size_t len;
        if (c < 0x80) {
            utf8[0] = static_cast<unsigned char>(c);
            len = 1;
        } else if (c < 0x800) {
            utf8[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            utf8[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            len = 2;
        } else if (c < 0x10000) {
            utf8[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            utf8[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            utf8[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            len = 3;
        } else {
            utf8[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            utf8[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            utf8[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            utf8[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            len = 4;
        }
        for (size_t k = 0; k < len; ++k) {
            if (n == sizeof bytes) {
                key.whole = false;
                break;
            }
            bytes[n++] = utf8[k];
        }
        if (!key.whole) break;
    }
    if (accented) key.whole = false;
    for (int k = 0; k < 8; ++k) {
        key.high = (key.high << 8) | bytes[k];
        key.low = (key.low << 8) | bytes[8 + k];
    }
    return key;
}

bool StartsWithListText(std::string_view text, std::string_view prefix) {
    size_t i = 0, j = 0;
    while (j < prefix.size()) {
        if (i >= text.size()) return false;
        if (NextFolded(text, &i) != NextFolded(prefix, &j)) return false;
    }
    return true;
}

}  // namespace w32
