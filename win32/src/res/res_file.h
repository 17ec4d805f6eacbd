// The entries of a compiled .res file: a sequence of resource headers,
// each followed by its data, as resource compilers write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "res/byte_reader.h"

namespace w32 {

struct ResourceEntry {
    NameOrOrdinal type;
    NameOrOrdinal name;
    uint16_t language = 0;
    const unsigned char *data = nullptr;  // inside the .res bytes
    size_t size = 0;
};

// Appends the entries of a .res file to *out, skipping the empty header
// that opens it.  Stops at the first header that is malformed or runs past
// the end and returns false then; the entries before it are kept.
bool ParseResourceFile(const unsigned char *data, size_t size, std::vector<ResourceEntry> *out);

}  // namespace w32
