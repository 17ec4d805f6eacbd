// MariaDB's column types (information_schema's DATA_TYPE) to the sheet's
// codes and lengths.
#include <cstdint>
#include <string>

#include "mariadb/engine.h"
#include "wkorvo32.h"

namespace korvo::mariadb {

namespace {

// Turns a column as the catalog describes it into a field's type code and length. DescribeType
// takes both from the matching row of kTypes, then lets a declared length or a decimal's precision
// replace the row's size. No state is kept between calls.
struct TypeRow {
    std::string_view dataType;
    int32_t code;
    int32_t storageBytes;  // fixed size, or -1
};

const TypeRow kTypes[] = {
    {"tinyint", KORVO_TYPE_INTEGER, 1}, {"smallint", KORVO_TYPE_INTEGER, 2}, {"mediumint", KORVO_TYPE_INTEGER, 3},
    {"int", KORVO_TYPE_INTEGER, 4},     {"bigint", KORVO_TYPE_INTEGER, 8},   {"char", KORVO_TYPE_CHAR, -1},
    {"varchar", KORVO_TYPE_CHAR, -1},   {"tinytext", KORVO_TYPE_CHAR, -1},   {"text", KORVO_TYPE_CHAR, -1},
    {"mediumtext", KORVO_TYPE_CHAR, -1}, {"longtext", KORVO_TYPE_CHAR, -1},  {"float", KORVO_TYPE_REAL, 4},
    {"double", KORVO_TYPE_REAL, 8},     {"decimal", KORVO_TYPE_REAL, -1},
};

// The text types are left out, so they keep length -1 whatever characterLength says. binary and
// varbinary have no row in kTypes: varbinary(16) ends as type 0, length 16.
bool HasDeclaredLength(std::string_view dataType) {
    return dataType == "char" || dataType == "varchar" || dataType == "binary" || dataType == "varbinary";
}

}  // namespace

void DescribeType(const ColumnType &column, FieldRecord &field) {
    // What a type without a row keeps, such as date.
    field.type = 0;
    field.length = -1;
    for (const TypeRow &row : kTypes) {
        if (column.dataType != row.dataType) continue;
        field.type = row.code;
        field.length = row.storageBytes;
        // Only integer rows become IDENT; an auto-increment double stays REAL.
        if (row.code == KORVO_TYPE_INTEGER && column.autoIncrement) field.type = KORVO_TYPE_IDENT;
    }
    long long length = -1;
    if (HasDeclaredLength(column.dataType) && column.characterLength >= 0) length = column.characterLength;
    // decimal(10,2) gives 10; the scale is not used.
    if (column.dataType == "decimal" && column.precision >= 0) length = column.precision;
    // A length no type of the server's has (65,535 at most), and none the
    // sheet can hold.
    if (length > INT32_MAX)
        Fail("the server listed a field with a length out of range: " + std::to_string(length));
    // Still -1 for the other types, so bigint keeps its row's 8.
    if (length >= 0) field.length = static_cast<int32_t>(length);
}

}  // namespace korvo::mariadb
