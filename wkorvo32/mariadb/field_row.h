// One row of the fields' listing (kListFields) as its cells' texts, read
// into a field of the sheet.  Apart from Connector/C, which reads the
// packets, so that any cells a server sends can be tried on it alone.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine_common/connection.h"

namespace korvo::mariadb {

struct Cell {
    std::string_view text;
    bool null = false;
};

// The columns of kListFields: name, data type, character length, numeric
// precision, nullable, key, extra.
inline constexpr size_t kFieldColumns = 7;

// Fills field from a row of count cells, or throws the failure that names
// what no server of ours sends: a row of another width, a field without a
// name, a length or precision that is not a number, a nullability that is
// neither YES nor NO, a key that is neither 1 nor 0.
void DecodeFieldRow(const Cell *cells, size_t count, FieldRecord &field);

}  // namespace korvo::mariadb
