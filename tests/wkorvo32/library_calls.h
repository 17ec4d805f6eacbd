// Small helpers over the library's C interface, shared by its tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "wkorvo32.h"

namespace korvo_test {

struct Field {
    std::string name;
    int type = 0;
    int length = 0;
    unsigned flags = 0;
    bool operator==(const Field &) const = default;
};
// How a test failure shows a field.
void PrintTo(const Field &field, std::ostream *out);

// Fetches every row (or field) and frees the result; a null result gives
// an empty list.
std::vector<std::string> FetchNames(ResultHandle result);
std::vector<Field> FetchFields(ResultHandle result);

std::string ErrorText();

// The longest prefix of at most maxBytes bytes that ends on a UTF-8
// character boundary.
std::string CutUtf8(const std::string &text, size_t maxBytes);

bool Contains(const std::vector<std::string> &names, const std::string &name);

}  // namespace korvo_test
