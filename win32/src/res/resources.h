// The program's embedded resources (compiled .res files) and their lookup.
#pragma once

#include <windows.h>

#include <cstddef>

extern "C" void w32_register_resources(const unsigned char *data, size_t size);

namespace w32 {

struct ResourceBlob {
    const unsigned char *data = nullptr;
    size_t size = 0;
};

// Finds a resource by type and name, each an ordinal (MAKEINTRESOURCEA) or
// a string compared without regard to case; "#123" means ordinal 123.
// On failure the last error is ERROR_RESOURCE_TYPE_NOT_FOUND or
// ERROR_RESOURCE_NAME_NOT_FOUND, as FindResourceA sets it.
bool FindResourceData(LPCSTR type, LPCSTR name, ResourceBlob *out);

}  // namespace w32
