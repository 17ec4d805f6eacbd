// Arbitrary bytes as a row of COPY ... TO STDOUT: the columns lie inside
// the row or its unescaped copy, one more than its unescaped tabs; a row
// without a backslash is its own columns, tab for tab; and the row's held
// form (columns with a NUL between) splits back into the same columns.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "postgresql/copy_row.h"

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The row in a buffer of its own size, so that ASan sees any read past it.
    std::vector<char> row(data, data + size);
    korvo::postgresql::CopyRow parsed;
    parsed.Parse(row.data(), row.size());
    std::vector<std::string> columns;
    for (size_t i = 0; i < parsed.Columns(); ++i) columns.emplace_back(parsed.Column(i));
    if (columns.empty()) Fault("no column");
    if (!parsed.Column(parsed.Columns()).empty()) Fault("a column past the last");

    size_t length = size > 0 && row[size - 1] == '\n' ? size - 1 : size;
    size_t tabs = 0;
    bool escaped = false;
    for (size_t i = 0; i < length; ++i) {
        if (row[i] == '\\') escaped = true;
        if (row[i] == '\\' && i + 1 < length) {
            // An escape's own characters are never a separator.
            ++i;
            if (row[i] >= '0' && row[i] <= '7')
                for (int digits = 1; digits < 3 && i + 1 < length && row[i + 1] >= '0' && row[i + 1] <= '7'; ++digits)
                    ++i;
            continue;
        }
        if (row[i] == '\t') ++tabs;
    }
    if (columns.size() != tabs + 1) Fault("columns are not the tabs plus one");
    if (!escaped) {
        std::string joined;
        for (size_t i = 0; i < columns.size(); ++i) joined += (i > 0 ? "\t" : "") + columns[i];
        if (joined != std::string(row.data(), length)) Fault("a row without escapes is not its own columns");
    }

    // Held for another command: the columns with a NUL between, split back.
    bool hasNul = false;
    std::string held;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].find('\0') != std::string::npos) hasNul = true;
        if (i > 0) held += '\0';
        held += columns[i];
    }
    if (!hasNul) {
        korvo::postgresql::CopyRow split;
        split.Split(held.data(), held.size(), '\0');
        if (split.Columns() != columns.size()) Fault("the held row splits into other columns");
        for (size_t i = 0; i < columns.size(); ++i)
            if (split.Column(i) != columns[i]) Fault("the held row splits into other texts");
    }
    return 0;
}
