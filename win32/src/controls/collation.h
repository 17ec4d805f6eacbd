// How list entries sort: by Unicode code point after simple case folding
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals fold to
// their small letters), so "apple" and "Apple" compare equal, digits and
// punctuation sort by code point ("-x" < "1x" < "_x" < "x"); a Latin letter
// with an accent sorts with its base letter ("Offset" < "Öffnung" <
// "Ordner"), and only texts alike but for accents are ordered by them
// ("Ofen" < "Öfen").  Entries that compare
// equal keep the order in which they were added.
#pragma once

#include <cstdint>
#include <string_view>

namespace w32 {

// <0, 0 or >0, as strcmp.
int CompareListText(std::string_view a, std::string_view b);

// The first 16 bytes of a text's folded form without accents (UTF-8 of
// the code points, whose byte order is their order), kept beside list
// entries so that most comparisons touch no text.
struct ListSortKey {
    uint64_t high = 0, low = 0;
    bool whole = true;  // the form fits and has no accents: equal keys mean equal texts
};
ListSortKey MakeListSortKey(std::string_view text);

// -1, 0 or 1 as CompareListText when the keys tell; kKeysTie when only
// the texts can.
constexpr int kKeysTie = 2;
inline int CompareListKeys(const ListSortKey &a, const ListSortKey &b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return (a.whole && b.whole) ? 0 : kKeysTie;
}

// True when `text` starts with `prefix`, compared as above.
bool StartsWithListText(std::string_view text, std::string_view prefix);

}  // namespace w32
