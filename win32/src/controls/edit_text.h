// The text of a single-line edit field: UTF-8 bytes, a caret and an
// anchor at character boundaries, and the selection between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace w32 {

struct EditText {
    std::string text;
    size_t caret = 0;
    size_t anchor = 0;

    size_t SelStart() const { return caret < anchor ? caret : anchor; }
    size_t SelEnd() const { return caret < anchor ? anchor : caret; }
    bool HasSelection() const { return caret != anchor; }
    std::string Selected() const { return text.substr(SelStart(), SelEnd() - SelStart()); }

    // The character boundary before / after `pos`.
    size_t Prev(size_t pos) const;
    size_t Next(size_t pos) const;
    // The nearest boundary at or before `pos`.
    size_t Snap(size_t pos) const;
    // The start of the word before / after `pos` (Ctrl+arrows).
    size_t WordLeft(size_t pos) const;
    size_t WordRight(size_t pos) const;

    // Moves the caret; with `extend` the anchor stays, else it follows.
    void MoveTo(size_t pos, bool extend);
    void Select(size_t anchorPos, size_t caretPos);
    // Replaces the selection; the caret ends after the inserted text.
    void Replace(std::string_view insert);
    void SetAll(std::string_view newText);
};

// The longest prefix of `bytes` that is whole UTF-8 characters and at most
// `limit` bytes long.
size_t WholeCharsWithin(std::string_view bytes, size_t limit);

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte
// that cannot start one).
size_t SequenceLength(unsigned char lead);

}  // namespace w32
