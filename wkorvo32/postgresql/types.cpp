// PostgreSQL's column types (of the base type, through domains) to the
// sheet's codes and lengths.
#include "postgresql/engine.h"
#include "wkorvo32.h"

namespace korvo::postgresql {

namespace {

bool OneOf(const std::string &name, std::initializer_list<const char *> names) {
    for (const char *candidate : names)
        if (name == candidate) return true;
    return false;
}

// Variable-length header of a type modifier, as the server stores it.
constexpr int kHeader = 4;

}  // namespace

void DescribeType(const ColumnType &column, FieldRecord &field) {
    const std::string &name = column.typeName;
    if (OneOf(name, {"int2", "int4", "int8"}))
        field.type = column.generated ? KORVO_TYPE_IDENT : KORVO_TYPE_INTEGER;
    else if (OneOf(name, {"bpchar", "varchar", "text", "name", "char", "citext"}))
        field.type = KORVO_TYPE_CHAR;
    else if (OneOf(name, {"float4", "float8", "numeric"}))
        field.type = KORVO_TYPE_REAL;
    else
        field.type = 0;

    // For varchar(40) the modifier is 44, so the length is 40. A numeric packs its precision above
    // the low 16 bits: numeric(10,2) has 655366, less 4 is 655362, and the shift leaves 10.
    // Without a usable modifier the storage length stands in.
    int modifier = column.typeModifier;
    if (OneOf(name, {"bpchar", "varchar"}) && modifier >= kHeader)
        field.length = modifier - kHeader;
    else if (name == "numeric" && modifier >= kHeader)
        field.length = ((modifier - kHeader) >> 16) & 0xffff;
    else if (OneOf(name, {"bit", "varbit"}) && modifier > 0)
        field.length = modifier;
    else
        field.length = column.storageLength > 0 ? column.storageLength : -1;
}

}  // namespace korvo::postgresql
