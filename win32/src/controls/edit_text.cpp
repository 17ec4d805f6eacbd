#include "controls/edit_text.h"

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

size_t EditText::WordLeft(size_t pos) const {
    while (pos > 0 && !IsWordChar(text[pos - 1])) --pos;
    while (pos > 0 && IsWordChar(text[pos - 1])) --pos;
    return pos;
}

size_t EditText::WordRight(size_t pos) const {
    while (pos < text.size() && IsWordChar(text[pos])) ++pos;
    while (pos < text.size() && !IsWordChar(text[pos])) ++pos;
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

}  // namespace w32
