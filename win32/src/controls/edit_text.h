// The text of a single-line edit field: UTF-8 bytes, a caret and an
// anchor at character boundaries, and the selection between them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    bool WordStart(size_t pos) const;

    // Moves the caret; with `extend` the anchor stays, else it follows.
    void MoveTo(size_t pos, bool extend);
    void Select(size_t anchorPos, size_t caretPos);
    // Replaces the selection; the caret ends after the inserted text.
    void Replace(std::string_view insert);
    void SetAll(std::string_view newText);
};

// The x of every byte position of a text in one font, kept across edits so
// that an edit costs what it changes, not the length of the text.  A text's
// width is the sum of its characters' advances, so an edit leaves the x of
// the positions before it as they were and moves those after it alike.
class TextRuler {
public:
    // The width of `length` bytes, as GetTextExtentPoint32A gives it.
    using Measure = std::function<int(const char *text, size_t length)>;

    // The text was set anew or the font changed.
    void Forget();
    // `text` has just had the `removed` bytes at `start` replaced by
    // `inserted` bytes.
    void Replaced(const std::string &text, size_t start, size_t removed, size_t inserted, const Measure &measure);
    // The width of the first `pos` bytes of `text`.
    int X(const std::string &text, size_t pos, const Measure &measure);
    // The last character boundary whose x is at most `x`, and the first at
    // or past it.
    size_t BoundaryAtOrBefore(const std::string &text, int x, const Measure &measure);
    size_t BoundaryAtOrAfter(const std::string &text, int x, const Measure &measure);

private:
    void Ensure(const std::string &text, const Measure &measure);
    static void MeasureSpan(const std::string &text, size_t from, size_t to, int x, const Measure &measure,
                            std::vector<int> &xs, std::vector<unsigned char> &inside);

    std::vector<int> xs_;               // per position; inside a character, the x of its start
    std::vector<unsigned char> inside_; // 1: the position falls inside a character
};

// The longest prefix of `bytes` that is whole UTF-8 characters and at most
// `limit` bytes long.
size_t WholeCharsWithin(std::string_view bytes, size_t limit);

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte
// that cannot start one).
size_t SequenceLength(unsigned char lead);

}  // namespace w32
