// The list sort of collation.h: the tables of weights, reading a text's
// weights, and the three levels of comparison.
//
// Index:
//   tables       symbols, digits, letters, accents, left-out characters
//   weights      what one character weighs
//   reading      a text's first- and second-level weights, its left-out characters
//   comparing    CompareListText, the sort key, StartsWithListText
#include "controls/collation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kernel/utf8.h"

namespace w32 {
namespace {

// ---- tables ---------------------------------------------------------------------------

// Punctuation and symbols in their order, before the digits.
constexpr char32_t kSymbols[] = {
    U' ',    U'\t',   U'\n',   U'\v',   U'\f',   U'\r',   0x3000,  0x00A0,  U'!',    U'"',    U'#',    U'$',
    U'%',    U'&',    U'(',    U')',    U'*',    U',',    0x3001,  0x2024,  U'.',    U'/',    U':',    U';',
    U'?',    U'@',    U'[',    U'\\',   U']',    0x02C6,  U'^',    U'_',    U'`',    U'{',    U'|',    U'}',
    U'~',    0x00A1,  0x00A6,  0x00A8,  0x00AF,  0x00B4,  0x00B8,  0x00BF,  0x02DC,  0x2016,  0x2017,  0x2018,
    0x2019,  0x201A,  0x201B,  0x201C,  0x201D,  0x201E,  0x201F,  0x2039,  0x203A,  0x00A2,  0x00A3,  0x00A4,
    0x00A5,  0x20AC,  U'+',    U'<',    U'=',    U'>',    0x00B1,  0x00AB,  0x00BB,  0x00D7,  0x00F7,  0x00A7,
    0x00A9,  0x00AC,  0x00AE,  0x00B0,  0x00B5,  0x00B6,  0x00B7,  0x2025,  0x2026,  0x2020,  0x2021,  0x2022,
    0x2023,  0x2030,
};
constexpr char32_t kDigits[] = {U'0', 0x00BC, 0x00BD, 0x00BE, U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9'};
constexpr char32_t kLetters[] = U"abcdefghijklmn\u014Bopqrs\u017Ft\u0167uvwxyz";

// Each letter's accented forms, in their order after the plain letter.
constexpr struct {
    char32_t base;
    const char32_t *forms;
} kAccented[] = {
    {U'a', U"\u00AA\u00E1\u00E0\u00E2\u00E4\u0103\u0101\u00E3\u00E5\u0105"},
    {U'c', U"\u0107\u010B\u0109\u010D\u00E7"},
    {U'd', U"\u010F\u0111\u00F0"},
    {U'e', U"\u00E9\u00E8\u0117\u00EA\u00EB\u011B\u0115\u0113\u0119"},
    {U'g', U"\u0121\u011D\u011F\u0123"},
    {U'h', U"\u0125\u0127"},
    {U'i', U"\u0131\u00ED\u00EC\u00EE\u00EF\u012D\u012B\u0129\u012F"},
    {U'j', U"\u0135"},
    {U'k', U"\u0138\u0137"},
    {U'l', U"\u013A\u0140\u013E\u013C\u0142"},
    {U'n', U"\u0144\u0148\u00F1\u0146\u0149"},
    {U'o', U"\u00BA\u00F3\u00F2\u00F4\u00F6\u014F\u014D\u00F5\u0151\u00F8"},
    {U'r', U"\u0155\u0159\u0157"},
    {U's', U"\u015B\u015D\u0161\u015F"},
    {U't', U"\u0165\u0163"},
    {U'u', U"\u00FA\u00F9\u00FB\u00FC\u016D\u016B\u0169\u016F\u0173\u0171"},
    {U'w', U"\u0175"},
    {U'y', U"\u00FD\u0177\u00FF"},
    {U'z', U"\u017A\u017C\u017E"},
    {U'1', U"\u00B9"},
    {U'2', U"\u00B2"},
    {U'3', U"\u00B3"},
};

// Letters that weigh as two.
constexpr struct {
    char32_t letter, first, second;
} kExpansions[] = {
    {0x00DF, U's', U's'}, {0x00E6, U'a', U'e'}, {0x0153, U'o', U'e'}, {0x00FE, U't', U'h'}, {0x0133, U'i', U'j'},
};

// Left out of the first two levels; their order on the third.
constexpr char32_t kLeftOut[] = {
    0x00, 0x01, 0x02,   0x03,   0x04,   0x05,   0x06,   0x07,   0x08,   0x0E,   0x0F,   0x10, 0x11,
    0x12, 0x13, 0x14,   0x15,   0x16,   0x17,   0x18,   0x19,   0x1A,   0x1B,   0x1C,   0x1D, 0x1E,
    0x1F, 0x7F, U'\'',  U'-',   0x2010, 0x2011, 0x2027, 0x2012, 0x2013, 0x2014, 0x2015,
};

// The soft hyphen weighs nothing at all.
constexpr char32_t kIgnored = 0x00AD;

// First-level weights are bytes, in order: the table's symbols, a lead
// byte for other symbols (the code point follows in three bytes), the
// digits, the letters, and a lead byte for other letters.
constexpr int kSymbolCount = int(std::size(kSymbols));
constexpr uint8_t kOtherSymbolLead = uint8_t(kSymbolCount + 1);
constexpr uint8_t kFirstDigit = uint8_t(kOtherSymbolLead + 1);
constexpr uint8_t kFirstLetter = uint8_t(kFirstDigit + std::size(kDigits));
constexpr uint8_t kOtherLetterLead = uint8_t(kFirstLetter + std::size(kLetters) - 1);
static_assert(kOtherLetterLead < 0xFF, "first-level weights fit a byte");

// ---- weights --------------------------------------------------------------------------

enum class Kind : uint8_t { kOther, kIgnored, kLeftOut, kUnits };

// What one character of the tables weighs.
struct Weight {
    Kind kind = Kind::kOther;
    uint8_t first = 0, second = 0;  // first-level bytes; second for a letter that weighs as two
    uint8_t minor = 0;              // the accent, or the order of a left-out character
};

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

// The weights of U+0000..U+017F, of U+2000..U+206F, and of the few
// other characters the tables name.
struct Tables {
    std::array<Weight, 0x180> latin{};
    std::array<Weight, 0x70> punctuation{};
    // Of each ASCII character that is one first-level byte with no accent,
    // that byte; 0 for the others and for every byte from 0x80 on.
    std::array<uint8_t, 0x100> plain{};
    Weight circumflex, tilde, euro, ideographicSpace, ideographicComma;

    // The weight a table holds for `c`; null where no table has a place.
    const Weight *Find(char32_t c) const {
        if (c < 0x180) return &latin[c];
        if (c >= 0x2000 && c < 0x2070) return &punctuation[c - 0x2000];
        switch (c) {
        case 0x02C6: return &circumflex;
        case 0x02DC: return &tilde;
        case 0x20AC: return &euro;
        case 0x3000: return &ideographicSpace;
        case 0x3001: return &ideographicComma;
        default: return nullptr;
        }
    }
    Weight *Slot(char32_t c) { return const_cast<Weight *>(std::as_const(*this).Find(c)); }
    static uint8_t ByteOf(char32_t c) {
        for (size_t i = 0; i < std::size(kDigits); ++i)
            if (kDigits[i] == c) return uint8_t(kFirstDigit + i);
        for (size_t i = 0; kLetters[i]; ++i)
            if (kLetters[i] == c) return uint8_t(kFirstLetter + i);
        return 0;
    }

    Tables() {
        for (int i = 0; i < kSymbolCount; ++i) *Slot(kSymbols[i]) = Weight{Kind::kUnits, uint8_t(i + 1), 0, 0};
        for (char32_t c : kDigits) *Slot(c) = Weight{Kind::kUnits, ByteOf(c), 0, 0};
        for (size_t i = 0; kLetters[i]; ++i) *Slot(kLetters[i]) = Weight{Kind::kUnits, ByteOf(kLetters[i]), 0, 0};
        for (const auto &a : kAccented)
            for (size_t i = 0; a.forms[i]; ++i) *Slot(a.forms[i]) = Weight{Kind::kUnits, ByteOf(a.base), 0, uint8_t(i + 1)};
        for (const auto &e : kExpansions) *Slot(e.letter) = Weight{Kind::kUnits, ByteOf(e.first), ByteOf(e.second), 0};
        for (size_t i = 0; i < std::size(kLeftOut); ++i) *Slot(kLeftOut[i]) = Weight{Kind::kLeftOut, 0, 0, uint8_t(i)};
        Slot(kIgnored)->kind = Kind::kIgnored;
        // Capitals weigh as their small letters.
        for (char32_t c = 0; c < 0x180; ++c)
            if (Fold(c) != c) latin[c] = latin[Fold(c)];
        for (size_t c = 0; c < 0x80; ++c) {
            const Weight &w = latin[c];
            if (w.kind == Kind::kUnits && w.second == 0 && w.minor == 0) plain[c] = w.first;
        }
    }
};

const Tables &TheTables() {
    static const Tables tables;
    return tables;
}

bool IsSymbol(uint32_t c) {
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2190 && c <= 0x2BFF) ||
           (c >= 0x2E00 && c <= 0x2E7F) || (c >= 0x3000 && c <= 0x303F);
}

// ---- reading --------------------------------------------------------------------------

// One first-level weight with its accent.  The weight is the byte shifted
// into the top, with the code point below for the lead bytes, so that the
// numbers order as the bytes do.
struct Unit {
    uint32_t primary = 0;
    uint8_t accent = 0;
};

uint32_t NextCodePoint(std::string_view s, size_t *pos) {
    unsigned char b = static_cast<unsigned char>(s[*pos]);
    if (b < 0x80) {
        ++*pos;
        return b;
    }
    return Utf8Next(s.data(), s.size(), pos);
}

// What a character weighs; for the lead bytes, *codePoint is set to what
// follows them.
Weight WeightOf(uint32_t c, uint32_t *codePoint) {
    const Weight *w = TheTables().Find(c);
    if (w != nullptr && w->kind != Kind::kOther) return *w;
    if (IsSymbol(c)) {
        *codePoint = c;
        return Weight{Kind::kUnits, kOtherSymbolLead, 0, 0};
    }
    *codePoint = Fold(c);
    return Weight{Kind::kUnits, kOtherLetterLead, 0, 0};
}

// The first- and second-level weights of a text, one at a time.
class UnitReader {
public:
    explicit UnitReader(std::string_view s) : s_(s) {}
    bool Next(Unit *u) {
        if (pending_) {
            *u = Unit{uint32_t(pendingByte_) << 24, 0};
            pending_ = false;
            return true;
        }
        while (pos_ < s_.size()) {
            uint32_t codePoint = 0;
            const unsigned char b = static_cast<unsigned char>(s_[pos_]);
            // Every ASCII character is in the tables.
            const Weight w = b < 0x80 ? latin_[b] : WeightOf(NextCodePoint(s_, &pos_), &codePoint);
            if (b < 0x80) ++pos_;
            if (w.kind == Kind::kLeftOut) leftOut_ = true;
            if (w.kind != Kind::kUnits) continue;
            *u = Unit{uint32_t(w.first) << 24 | codePoint, w.minor};
            if (w.second) {
                pending_ = true;
                pendingByte_ = w.second;
            }
            return true;
        }
        return false;
    }
    bool SawLeftOut() const { return leftOut_; }

private:
    std::string_view s_;
    const Weight *latin_ = TheTables().latin.data();
    size_t pos_ = 0;
    bool pending_ = false, leftOut_ = false;
    uint8_t pendingByte_ = 0;
};

// The left-out characters of a text: where each stands (in characters
// from the start) and its order.
class LeftOutReader {
public:
    explicit LeftOutReader(std::string_view s) : s_(s) {}
    bool Next(size_t *place, uint8_t *order) {
        while (pos_ < s_.size()) {
            uint32_t codePoint = 0;
            const Weight w = WeightOf(NextCodePoint(s_, &pos_), &codePoint);
            const size_t here = index_++;
            if (w.kind != Kind::kLeftOut) continue;
            *place = here;
            *order = w.minor;
            return true;
        }
        return false;
    }

private:
    std::string_view s_;
    size_t pos_ = 0, index_ = 0;
};

int CompareLeftOut(std::string_view a, std::string_view b) {
    LeftOutReader x(a), y(b);
    for (;;) {
        size_t p = 0, q = 0;
        uint8_t m = 0, n = 0;
        const bool hasA = x.Next(&p, &m), hasB = y.Next(&q, &n);
        if (!hasA || !hasB) return hasA ? 1 : hasB ? -1 : 0;
        if (p != q) return p > q ? -1 : 1;  // further right sorts first
        if (m != n) return m < n ? -1 : 1;
    }
}

}  // namespace

// ---- comparing ------------------------------------------------------------------------

int CompareListText(std::string_view a, std::string_view b) {
    UnitReader x(a), y(b);
    int accents = 0;
    for (;;) {
        Unit u, v;
        const bool hasA = x.Next(&u), hasB = y.Next(&v);
        if (!hasA || !hasB) {
            if (hasA != hasB) return hasA ? 1 : -1;
            break;
        }
        if (u.primary != v.primary) return u.primary < v.primary ? -1 : 1;
        if (accents == 0 && u.accent != v.accent) accents = u.accent < v.accent ? -1 : 1;
    }
    return accents != 0 ? accents : CompareLeftOut(a, b);
}

namespace {

// The bytes as two numbers, the first byte the most significant.
void PackKey(const unsigned char (&bytes)[16], ListSortKey *key) {
    uint64_t high = 0, low = 0;
    std::memcpy(&high, bytes, 8);
    std::memcpy(&low, bytes + 8, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    high = __builtin_bswap64(high);
    low = __builtin_bswap64(low);
#endif
    key->high = high;
    key->low = low;
}

// The key of a text that begins with plain ASCII, each character one
// first-level byte with no accent: most names.  False when the text is
// not one; then the reader works it out.
bool PlainKey(std::string_view text, ListSortKey *key) {
    const uint8_t *plain = TheTables().plain.data();
    unsigned char bytes[16] = {};
    const size_t n = std::min(text.size(), sizeof bytes);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (plain[b] == 0) return false;
        bytes[i] = plain[b];
    }
    if (n < text.size()) {
        // Every ASCII character weighs or is left out: either way the
        // key does not tell it all.  What follows otherwise, the reader
        // tells.
        if (static_cast<unsigned char>(text[n]) >= 0x80) return false;
        key->whole = false;
    }
    PackKey(bytes, key);
    return true;
}

}  // namespace

ListSortKey MakeListSortKey(std::string_view text) {
    ListSortKey key;
    if (PlainKey(text, &key)) return key;
    unsigned char bytes[16] = {};
    size_t n = 0;
    UnitReader reader(text);
    Unit u;
    while (reader.Next(&u)) {
        if (u.accent != 0) key.whole = false;
        const uint8_t lead = uint8_t(u.primary >> 24);
        const bool wide = lead == kOtherSymbolLead || lead == kOtherLetterLead;
        const unsigned char encoded[4] = {lead, uint8_t(u.primary >> 16), uint8_t(u.primary >> 8), uint8_t(u.primary)};
        const size_t len = wide ? 4 : 1;
        if (n + len > sizeof bytes) {
            for (size_t k = 0; n < sizeof bytes; ++k) bytes[n++] = encoded[k];
            key.whole = false;
            break;
        }
        for (size_t k = 0; k < len; ++k) bytes[n++] = encoded[k];
    }
    if (reader.SawLeftOut()) key.whole = false;
    PackKey(bytes, &key);
    return key;
}

bool StartsWithListText(std::string_view text, std::string_view prefix) {
    size_t cut = 0;
    for (size_t pos = 0; pos < prefix.size() && cut < text.size();) {
        NextCodePoint(prefix, &pos);
        NextCodePoint(text, &cut);
    }
    return CompareListText(text.substr(0, cut), prefix) == 0;
}

bool FirstLevelStartsWith(std::string_view text, std::string_view prefix) {
    UnitReader p(prefix), t(text);
    Unit a, b;
    while (p.Next(&a)) {
        if (!t.Next(&b) || b.primary != a.primary) return false;
    }
    return true;
}

}  // namespace w32
