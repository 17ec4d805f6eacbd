/*
 * Turns the library's row-by-row C calls into standard strings and vectors that tests can compare.
 * Both fetch loops run until a null comes back, copying as they go, and then free the result, so
 * what they return outlives it.
 */
#include "library_calls.h"

#include <algorithm>

namespace korvo_test {

std::vector<std::string> FetchNames(ResultHandle result) {
    std::vector<std::string> names;
    if (result == nullptr) return names;
    while (Row row = FetchRow(result)) names.emplace_back(row[0]);
    FreeResult(result);
    return names;
}

void PrintTo(const Field &field, std::ostream *out) {
    *out << "{" << field.name << ", type " << field.type << ", length " << field.length << ", flags " << field.flags
         << "}";
}

std::vector<Field> FetchFields(ResultHandle result) {
    std::vector<Field> fields;
    if (result == nullptr) return fields;
    while (FieldInfo *info = FetchField(result))
        fields.push_back(Field{info->name, info->type, info->length, info->flags});
    FreeResult(result);
    return fields;
}

std::string ErrorText() {
    char buffer[KORVO_ERROR_TEXT_SIZE];
    // With no zero byte in the buffer beforehand, the string can end only at a terminator the
    // library wrote.
    std::fill(buffer, buffer + sizeof buffer, 'x');
    GetErrorText(buffer);
    return std::string(buffer);
}

std::string CutUtf8(const std::string &text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out; while it continues a character, the cut moves back. A
    // two-byte letter cut at 1 gives an empty string.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool Contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace korvo_test
