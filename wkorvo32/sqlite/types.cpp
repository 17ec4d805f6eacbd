// Declared types map to type codes by SQLite's own affinity rules, in the
// order SQLite applies them.
#include <cctype>
#include <cstdlib>

#include "sqlite/engine.h"
#include "wkorvo32.h"

namespace korvo::sqlite {

namespace {

bool Contains(const std::string &upper, const char *part) { return upper.find(part) != std::string::npos; }

// Expects the name already in upper case, since the matches are case-sensitive. The first match
// wins, wherever it sits in the name: INTERVAL TEXT holds both INT and TEXT and comes out as an
// integer.
int32_t TypeCode(const std::string &upper, const DeclaredColumn &column) {
    // Tested before the name, because a rowid alias is declared INTEGER and would otherwise stop
    // at the INT test.
    if (column.rowidAlias) return KORVO_TYPE_IDENT;
    if (upper.empty()) return KORVO_TYPE_NULL;
    if (Contains(upper, "INT")) return KORVO_TYPE_INTEGER;
    if (Contains(upper, "CHAR") || Contains(upper, "CLOB") || Contains(upper, "TEXT")) return KORVO_TYPE_CHAR;
    if (Contains(upper, "BLOB")) return 0;
    if (Contains(upper, "REAL") || Contains(upper, "FLOA") || Contains(upper, "DOUB")) return KORVO_TYPE_REAL;
    if (Contains(upper, "DEC") || Contains(upper, "NUMERIC")) return KORVO_TYPE_REAL;
    return 0;
}

// The first number in parentheses, whatever the type: VARCHAR(40) 40,
// DECIMAL(10,2) 10, BLOB(16) 16.
int32_t DeclaredLength(const std::string &declared) {
    size_t open = declared.find('(');
    if (open == std::string::npos) return -1;
    size_t at = open + 1;
    while (at < declared.size() && declared[at] == ' ') ++at;
    // Only a digit may follow the spaces, so VARCHAR(MAX) and X(-5) give -1, as a type without
    // parentheses does.
    if (at >= declared.size() || !std::isdigit(static_cast<unsigned char>(declared[at]))) return -1;
    long value = std::strtol(declared.c_str() + at, nullptr, 10);
    // strtol returns LONG_MAX on overflow, so an oversized length ends up as INT32_MAX instead of
    // wrapping.
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

}  // namespace

void DescribeColumn(const DeclaredColumn &column, FieldRecord &field) {
    // SQLite folds only ASCII letters.
    std::string upper = column.declaredType;
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    field.type = TypeCode(upper, column);
    field.length = DeclaredLength(column.declaredType);
    // Key positions start at 1, so each column of a composite key gets the flag.
    field.flags = (column.notNull ? FLAG_NOT_NULL : 0u) | (column.keyPosition > 0 ? FLAG_KEY : 0u);
}

}  // namespace korvo::sqlite
