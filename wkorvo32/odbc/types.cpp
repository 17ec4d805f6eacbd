// ODBC's SQL data types, as SQLColumns gives them, to the sheet's codes.
// Lengths: the declared length of character and binary types (COLUMN_SIZE,
// in characters or bytes), the precision of exact numbers, and the
// storage size of the integer and floating types; -1 for the long types
// and everything else.  An integer column is an identity when the type's
// name says so (SQL Server's "int identity", PostgreSQL's "serial") or its
// default takes the next value of a sequence.
#include "odbc/engine.h"
#include "wkorvo32.h"

namespace korvo::odbc {

namespace {

struct TypeRow {
    SQLSMALLINT dataType;
    int32_t code;
    int32_t length;    // fixed size, or -1
    bool sizeIsLength;  // COLUMN_SIZE is the declared length or precision
};

const TypeRow kTypes[] = {
    {SQL_TINYINT, KORVO_TYPE_INTEGER, 1, false},   {SQL_SMALLINT, KORVO_TYPE_INTEGER, 2, false},
    {SQL_INTEGER, KORVO_TYPE_INTEGER, 4, false},   {SQL_BIGINT, KORVO_TYPE_INTEGER, 8, false},
    {SQL_CHAR, KORVO_TYPE_CHAR, -1, true},         {SQL_VARCHAR, KORVO_TYPE_CHAR, -1, true},
    {SQL_WCHAR, KORVO_TYPE_CHAR, -1, true},        {SQL_WVARCHAR, KORVO_TYPE_CHAR, -1, true},
    {SQL_LONGVARCHAR, KORVO_TYPE_CHAR, -1, false}, {SQL_WLONGVARCHAR, KORVO_TYPE_CHAR, -1, false},
    {SQL_REAL, KORVO_TYPE_REAL, 4, false},         {SQL_FLOAT, KORVO_TYPE_REAL, 8, false},
    {SQL_DOUBLE, KORVO_TYPE_REAL, 8, false},       {SQL_DECIMAL, KORVO_TYPE_REAL, -1, true},
    {SQL_NUMERIC, KORVO_TYPE_REAL, -1, true},      {SQL_BINARY, 0, -1, true},
    {SQL_VARBINARY, 0, -1, true},
};

std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool NamesIdentity(const ColumnType &column) {
    std::string name = Lower(column.typeName);
    std::string fallback = Lower(column.defaultValue);
    return name.find("identity") != std::string::npos || name.find("serial") != std::string::npos ||
           name.find("auto_increment") != std::string::npos || fallback.rfind("nextval(", 0) == 0;
}

}  // namespace

void DescribeType(const ColumnType &column, FieldRecord &field) {
    field.type = 0;
    field.length = -1;
    for (const TypeRow &row : kTypes) {
        if (row.dataType != column.dataType) continue;
        field.type = row.code;
        field.length = row.length;
        if (row.sizeIsLength && column.columnSize >= 0)
            field.length = column.columnSize > INT32_MAX ? INT32_MAX : static_cast<int32_t>(column.columnSize);
        if (row.code == KORVO_TYPE_INTEGER && NamesIdentity(column)) field.type = KORVO_TYPE_IDENT;
    }
}

}  // namespace korvo::odbc
