#include "controls/edit_text.h"

#include <algorithm>

#include "kernel/utf8.h"

namespace w32 {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsWordChar(char c) { return c != ' ' && c != '\t'; }

}  // namespace

size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

size_t WholeCharsWithin(std::string_view bytes, size_t limit) {
    return Utf8CutLength(bytes.data(), bytes.size(), limit);
}

size_t EditText::Prev(size_t pos) const {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && IsContinuation(text[pos])) --pos;
    return pos;
}

size_t EditText::Next(size_t pos) const {
    if (pos >= text.size()) return text.size();
    size_t p = pos;
    Utf8Next(text.data(), text.size(), &p);
    return p;
}

size_t EditText::Snap(size_t pos) const {
    if (pos >= text.size()) return text.size();
    while (pos > 0 && IsContinuation(text[pos])) --pos;
    return pos;
}

// Where a word starts: the ends of the text, and a character that follows
// a space, a tab or a hyphen ("beta-gamma" is two words).
bool EditText::WordStart(size_t pos) const {
    if (pos == 0 || pos >= text.size()) return true;
    return IsWordChar(text[pos]) && (!IsWordChar(text[pos - 1]) || text[pos - 1] == '-');
}

size_t EditText::WordLeft(size_t pos) const {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && !WordStart(pos)) --pos;
    return Snap(pos);
}

size_t EditText::WordRight(size_t pos) const {
    if (pos >= text.size()) return text.size();
    ++pos;
    while (pos < text.size() && !WordStart(pos)) ++pos;
    return Snap(pos);
}

void EditText::MoveTo(size_t pos, bool extend) {
    caret = Snap(pos);
    if (!extend) anchor = caret;
}

void EditText::Select(size_t anchorPos, size_t caretPos) {
    anchor = Snap(anchorPos);
    caret = Snap(caretPos);
}

void EditText::Replace(std::string_view insert) {
    size_t start = SelStart();
    text.replace(start, SelEnd() - start, insert);
    caret = anchor = start + insert.size();
}

void EditText::SetAll(std::string_view newText) {
    text.assign(newText);
    caret = anchor = 0;
}

// ---- TextRuler -------------------------------------------------------------------
//
// Characters are measured one at a time: a character that Utf8Next reads
// from the whole text reads the same from its own bytes, and the widths
// add up to GetTextExtentPoint32A's for any prefix that ends between
// characters.  A position inside a character (possible only in text that
// is not valid UTF-8) is measured directly.

void TextRuler::Forget() {
    xs_.clear();
    inside_.clear();
}

// Appends the positions after `from` up to `to`, where `from` is at `x`.
void TextRuler::MeasureSpan(const std::string &text, size_t from, size_t to, int x, const Measure &measure,
                            std::vector<int> &xs, std::vector<unsigned char> &inside) {
    for (size_t p = from; p < to;) {
        size_t q = p;
        Utf8Next(text.data(), text.size(), &q);
        xs.insert(xs.end(), q - p - 1, x);
        inside.insert(inside.end(), q - p - 1, 1);
        x += measure(text.data() + p, q - p);
        xs.push_back(x);
        inside.push_back(0);
        p = q;
    }
}

void TextRuler::Ensure(const std::string &text, const Measure &measure) {
    if (xs_.size() == text.size() + 1) return;
    xs_.assign(1, 0);
    inside_.assign(1, 0);
    MeasureSpan(text, 0, text.size(), 0, measure, xs_, inside_);
}

void TextRuler::Replaced(const std::string &text, size_t start, size_t removed, size_t inserted,
                         const Measure &measure) {
    size_t oldSize = text.size() - inserted + removed;
    if (xs_.size() != oldSize + 1) {
        Forget();
        return;
    }
    // How a character reads depends on at most the 3 bytes after its
    // first: those that start 3 or more bytes before the edit are as they
    // were.
    size_t keep = start >= 3 ? start - 3 : 0;
    while (keep > 0 && inside_[keep]) --keep;
    size_t end = start + inserted;
    // Reading only forwards, the text after the edit keeps its characters
    // unless it starts with a continuation byte; then all of it is read
    // again.
    if (end < text.size() && IsContinuation(text[end])) {
        xs_.resize(keep + 1);
        inside_.resize(keep + 1);
        MeasureSpan(text, keep, text.size(), xs_[keep], measure, xs_, inside_);
        return;
    }
    std::vector<int> xs;
    std::vector<unsigned char> inside;
    MeasureSpan(text, keep, end, xs_[keep], measure, xs, inside);
    int shift = (xs.empty() ? xs_[keep] : xs.back()) - xs_[start + removed];
    auto span = std::ptrdiff_t(keep + 1), oldEnd = std::ptrdiff_t(start + removed + 1);
    xs_.erase(xs_.begin() + span, xs_.begin() + oldEnd);
    xs_.insert(xs_.begin() + span, xs.begin(), xs.end());
    inside_.erase(inside_.begin() + span, inside_.begin() + oldEnd);
    inside_.insert(inside_.begin() + span, inside.begin(), inside.end());
    for (size_t i = keep + 1 + xs.size(); i < xs_.size(); ++i) xs_[i] += shift;
}

int TextRuler::X(const std::string &text, size_t pos, const Measure &measure) {
    Ensure(text, measure);
    if (pos >= text.size()) return xs_.back();
    return inside_[pos] ? measure(text.data(), pos) : xs_[pos];
}

size_t TextRuler::BoundaryAtOrBefore(const std::string &text, int x, const Measure &measure) {
    Ensure(text, measure);
    size_t i = size_t(std::upper_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
    i = i == 0 ? 0 : i - 1;
    while (i > 0 && inside_[i]) --i;
    return i;
}

size_t TextRuler::BoundaryAtOrAfter(const std::string &text, int x, const Measure &measure) {
    Ensure(text, measure);
    size_t i = size_t(std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
    while (i < text.size() && inside_[i]) ++i;
    return std::min(i, text.size());
}

}  // namespace w32
