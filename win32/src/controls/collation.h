// How list entries sort (LBS_SORT lists and CBS_SORT comboboxes): the
// word sort of Windows, without regard to case.  Texts compare on three
// levels, each consulted only when the ones before it tie:
//
//   1. the characters, case folded, accents dropped, with hyphens,
//      apostrophes and control characters left out: punctuation and
//      symbols first, then digits (as characters: "10" < "9"), then
//      letters; "ß" weighs as "ss", "æ" as "ae", "œ" as "oe", "þ" as "th";
//   2. the accents, left to right ("e" < "é" < "f", "eé" < "ée");
//   3. the left-out characters: a text without them first, then by their
//      place (the one further right first) and kind (control characters,
//      then the apostrophe, then the hyphen): "ab" < "a'b" < "a-b".
//
// In order, with "=" where texts compare equal:
//
//   "" < " space" < "[x]" < "_under" < "~tilde" < "1_0" < "10" < "1-0"
//      < "123" < "2" < "99" < "a b" < "a.b" < "a_b" < "a1"
//   "ab" < "a'b" < "a-b";  "coop" < "co-op";  "gamma" < "-hyphen" < "iota"
//   "e" < "é" < "f";  "É" = "é";  "ß" = "ss";  "Alpha" = "alpha"
//
// Letters outside Latin-1 and Latin Extended-A sort after "z" by their
// case-folded code point; the symbols outside those blocks that are not
// in the table of collation.cpp, after the table's, by code point.
#pragma once

#include <cstdint>
#include <string_view>

namespace w32 {

// <0, 0 or >0, as strcmp.
int CompareListText(std::string_view a, std::string_view b);

// The first 16 bytes of a text's first-level weights, whose byte order is
// their order, kept beside list entries so that most comparisons touch no
// text.
struct ListSortKey {
    uint64_t high = 0, low = 0;
    bool whole = true;  // the weights fit and the text has nothing for the later levels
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

// True when the first as many characters of `text` as `prefix` has
// compare equal to `prefix`, as above.
bool StartsWithListText(std::string_view text, std::string_view prefix);

// True when the first-level weights of `text` begin with those of
// `prefix`.  In a sorted list the entries for which this holds stand
// together, from the first entry not before `prefix` on, and every entry
// that StartsWithListText the prefix is among them.
bool FirstLevelStartsWith(std::string_view text, std::string_view prefix);

}  // namespace w32
