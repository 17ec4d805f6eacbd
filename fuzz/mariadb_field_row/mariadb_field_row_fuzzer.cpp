// Arbitrary bytes as the cells of one row of MariaDB's fields' listing,
// through the engine's DecodeFieldRow (wkorvo32/mariadb/field_row.cpp):
// the first byte says which cells are NULL, the rest are the cells'
// texts with a 0x1F byte between (so a row of any width comes).  A row is
// a field or a failure with a text; a field has a known type code, a
// length of -1 or more, only the flags its cells say, and its name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mariadb/field_row.h"
#include "wkorvo32.h"

namespace {

[[noreturn]] void Fault(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const unsigned nulls = data[0];
    // Each cell in a buffer of its own size, so that ASan sees any read past it.
    std::vector<std::vector<char>> texts(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0x1F) texts.emplace_back();
        else texts.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<korvo::mariadb::Cell> cells;
    for (size_t i = 0; i < texts.size(); ++i)
        cells.push_back({{texts[i].data(), texts[i].size()}, i < 8 && (nulls >> i & 1) != 0});

    korvo::FieldRecord field;
    try {
        korvo::mariadb::DecodeFieldRow(cells.data(), cells.size(), field);
    } catch (const korvo::Failure &failure) {
        if (failure.text.empty()) Fault("a failure without a text");
        return 0;
    }
    if (cells.size() != korvo::mariadb::kFieldColumns) Fault("a row of another width was read");
    if (field.type != 0 && field.type != KORVO_TYPE_INTEGER && field.type != KORVO_TYPE_IDENT &&
        field.type != KORVO_TYPE_CHAR && field.type != KORVO_TYPE_REAL)
        Fault("an unknown type code");
    if (field.length < -1) Fault("a length below -1");
    if ((field.flags & ~unsigned(FLAG_NOT_NULL | FLAG_KEY)) != 0) Fault("a flag no cell gives");
    if (((field.flags & FLAG_NOT_NULL) != 0) != (cells[4].text == "NO")) Fault("NOT NULL is not the nullable cell's NO");
    if (((field.flags & FLAG_KEY) != 0) != (!cells[5].null && cells[5].text == "1")) Fault("the key is not the key cell's 1");
    if (cells[0].null || field.name != cells[0].text) Fault("the name is not the first cell");
    return 0;
}
