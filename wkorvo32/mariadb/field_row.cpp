/*
 * Checks a row's width, name, nullability and key mark before writing to the field, then parses
 * the numbers, passes them with the type to DescribeType and sets the flags last. A cell that does
 * not fit ends in Fail, its text quoted through Shown. Cells are views, so the caller's row must
 * stay current throughout the call.
 */
#include "mariadb/field_row.h"

#include <charconv>
#include <string>

#include "mariadb/engine.h"
#include "wkorvo32.h"

namespace korvo::mariadb {

namespace {

// A cell's text as a failure shows it: its first 40 bytes or fewer, cut
// before a character's continuation bytes, in quotes.
std::string Shown(std::string_view text) {
    size_t length = text.size();
    if (length > 40) {
        // With a three-byte character at bytes 39 to 41, text[40] is a continuation byte, so the
        // cut moves back to 39 and drops the character whole.
        length = 40;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::string shown(1, '"');
    shown.append(text.data(), length);
    shown += '"';
    return shown;
}

// A count of characters or digits: NULL where the type has none.
long long Count(const Cell &cell, const char *what) {
    // -1 can only mean NULL, since negative numbers are refused below.
    if (cell.null) return -1;
    long long value = 0;
    auto [end, error] = std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), value);
    // Empty text, an overflow and trailing characters, as in "12a", fail too.
    if (error != std::errc() || end != cell.text.data() + cell.text.size() || value < 0)
        Fail(std::string("the server listed a field with a ") + what + " that is not one: " + Shown(cell.text));
    return value;
}

}  // namespace

void DecodeFieldRow(const Cell *cells, size_t count, FieldRecord &field) {
    // Comes first, as the fixed indexes up to cells[6] rely on it.
    if (count != kFieldColumns)
        Fail("the server listed the fields in " + std::to_string(count) + " columns, not " +
             std::to_string(kFieldColumns));
    if (cells[0].null) Fail("the server listed a field without a name");
    const Cell &nullable = cells[4];
    if (nullable.null || (nullable.text != "YES" && nullable.text != "NO"))
        Fail("the server listed a field whose nullability is neither YES nor NO: " +
             (nullable.null ? std::string("NULL") : Shown(nullable.text)));
    const Cell &key = cells[5];
    if (!key.null && key.text != "0" && key.text != "1")
        Fail("the server listed a field whose key mark is neither 1 nor 0: " + Shown(key.text));

    field.name.assign(cells[0].text);
    ColumnType column;
    column.dataType = cells[1].null ? std::string_view() : cells[1].text;
    // Count may still throw here, with the name already replaced.
    column.characterLength = Count(cells[2], "length");
    column.precision = Count(cells[3], "precision");
    column.autoIncrement = !cells[6].null && cells[6].text.find("auto_increment") != std::string_view::npos;
    DescribeType(column, field);
    // Assigned, not merged: "NO" with "1" gives both flags, and a NULL key counts as none.
    field.flags = (nullable.text == "NO" ? FLAG_NOT_NULL : 0u) | (!key.null && key.text == "1" ? FLAG_KEY : 0u);
}

}  // namespace korvo::mariadb
