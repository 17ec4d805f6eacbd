// A row of COPY ... TO STDOUT split into its columns, its escapes undone.
#include "postgresql/copy_row.h"

#include <cstring>

namespace korvo::postgresql {

namespace {

// The character that the escape at row[i] stands for; i ends on its last
// character.
char Unescaped(const char *row, size_t length, size_t &i) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    switch (row[i]) {
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        default: break;
    }
    if (!octal(row[i])) return row[i];
    // Up to three octal digits, so "\101" goes 1, 8, 65 and gives 'A'; i stays on the last digit,
    // since Parse's loop steps past it.
    int value = row[i] - '0';
    for (int digits = 1; digits < 3 && i + 1 < length && octal(row[i + 1]); ++digits)
        value = value * 8 + (row[++i] - '0');
    return char(value);
}

}  // namespace

void CopyRow::Split(const char *text, size_t length, char separator) {
    text_ = text;
    ends_.clear();
    // Empty text still makes one empty column, and a separator at the very end makes an empty last
    // one.
    for (const char *at = text, *end = text + length;;) {
        const char *found =
            at < end ? static_cast<const char *>(std::memchr(at, separator, size_t(end - at))) : nullptr;
        if (found == nullptr) {
            ends_.push_back(length);
            return;
        }
        ends_.push_back(size_t(found - text));
        at = found + 1;
    }
}

void CopyRow::Parse(const char *row, size_t length) {
    if (length > 0 && row[length - 1] == '\n') --length;
    // Without a backslash the columns stay in the caller's bytes and line_ is not touched.
    if (length == 0 || std::memchr(row, '\\', length) == nullptr) {
        Split(row, length, '\t');
        return;
    }
    line_.clear();
    ends_.clear();
    for (size_t i = 0; i < length; ++i) {
        char c = row[i];
        // Only a raw tab ends a column; an escaped one comes out of Unescaped as data. The '\0'
        // keeps one character between columns, as Split's separator does, which Column counts on.
        if (c == '\t') {
            ends_.push_back(line_.size());
            c = '\0';
        } else if (c == '\\' && i + 1 < length) {
            c = Unescaped(row, length, ++i);
        }
        line_ += c;
    }
    ends_.push_back(line_.size());
    // Taken last, because line_ may move its buffer while it grows.
    text_ = line_.data();
}

std::string_view CopyRow::Column(size_t column) const {
    if (column >= ends_.size()) return {};
    // One past the previous end skips the separator: "ab", tab, "c" has ends 2 and 4, so column 1
    // starts at 3 with length 1.
    size_t start = column == 0 ? 0 : ends_[column - 1] + 1;
    return {text_ + start, ends_[column] - start};
}

}  // namespace korvo::postgresql
