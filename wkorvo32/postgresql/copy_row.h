// One row of COPY ... TO STDOUT in its text form, split into its columns:
// read in place unless it has an escape, else unescaped into a buffer of
// its own.  Apart from libpq, so that any bytes can be fuzzed through it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::postgresql {

class CopyRow {
public:
    // A row as the server sent it: columns separated by tabs, ended by a
    // newline, a backslash before an escaped character.  The row's bytes
    // must stay until the next call.
    void Parse(const char *row, size_t length);
    // A row of texts separated by `separator`, taken as they are.
    void Split(const char *text, size_t length, char separator);

    size_t Columns() const { return ends_.size(); }
    // The column's text; empty past the last column.
    std::string_view Column(size_t column) const;

private:
    std::string line_;          // the row unescaped, when it had an escape
    const char *text_ = "";     // the row's columns, in place or in line_
    std::vector<size_t> ends_;  // where each column of text_ ends
};

}  // namespace korvo::postgresql
