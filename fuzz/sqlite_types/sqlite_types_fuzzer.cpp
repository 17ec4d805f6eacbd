// Arbitrary declared types: each maps to one of the library's type codes
// and a length of -1 or more, with the flags the column asks for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "sqlite/engine.h"
#include "wkorvo32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    korvo::sqlite::DeclaredColumn column;
    column.notNull = input.ConsumeBool();
    column.rowidAlias = input.ConsumeBool();
    column.keyPosition = input.ConsumeIntegralInRange(0, 3);
    column.declaredType = input.ConsumeRemainingBytesAsString();
    korvo::FieldRecord field;
    korvo::sqlite::DescribeColumn(column, field);
    bool knownType = field.type == 0 || field.type == KORVO_TYPE_NULL || field.type == KORVO_TYPE_INTEGER ||
                     field.type == KORVO_TYPE_IDENT || field.type == KORVO_TYPE_CHAR || field.type == KORVO_TYPE_REAL;
    uint32_t flags = (column.notNull ? FLAG_NOT_NULL : 0u) | (column.keyPosition > 0 ? FLAG_KEY : 0u);
    if (!knownType || field.length < -1 || field.flags != flags) {
        std::fprintf(stderr, "type %d length %d flags %u\n", field.type, field.length, field.flags);
        std::abort();
    }
    return 0;
}
