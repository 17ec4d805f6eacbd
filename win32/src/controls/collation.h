// How list entries sort: by Unicode code point after simple case folding
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals fold to
// their small letters), so "apple" and "Apple" compare equal, digits and
// punctuation sort by code point ("-x" < "1x" < "_x" < "x"), and letters
// with accents sort after every unaccented Latin letter.  Entries that
// compare equal keep the order in which they were added.
#pragma once

#include <string_view>

namespace w32 {

// <0, 0 or >0, as strcmp.
int CompareListText(std::string_view a, std::string_view b);

// True when `text` starts with `prefix`, compared as above.
bool StartsWithListText(std::string_view text, std::string_view prefix);

}  // namespace w32
