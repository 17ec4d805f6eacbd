// The registry of embedded .res files and the kernel's resource calls.
//
// Index:
//   registry        the blobs registered before main and their entries
//   lookup          type and name matching, FindResourceData
//   kernel calls    FindResourceA, LoadResource, LockResource, ...
#include "res/resources.h"

#include <deque>
#include <mutex>
#include <vector>

#include "res/res_file.h"

namespace w32 {
namespace {

// ---- registry ---------------------------------------------------------------

struct Registry {
    std::mutex lock;
    std::vector<const unsigned char *> blobs;
    std::deque<ResourceEntry> entries;  // an HRSRC is an index + 1 into it
};

// Registration runs during static initialisation, in no particular order
// with other translation units, so the registry is built on first use.  It
// is never destroyed: resources stay valid until the process ends.
Registry &TheRegistry() {
    static Registry *registry = new Registry;
    return *registry;
}

// ---- lookup -----------------------------------------------------------------

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return b[i] == '\0';
}

// "#123" names ordinal 123; anything else after "#" is an ordinary name.
bool ParseOrdinalName(const char *text, uint16_t *ordinal) {
    if (text[0] != '#' || text[1] == '\0') return false;
    unsigned value = 0;
    for (const char *p = text + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + unsigned(*p - '0');
        if (value > 0xFFFF) return false;
    }
    *ordinal = uint16_t(value);
    return true;
}

bool Matches(const NameOrOrdinal &id, LPCSTR query) {
    if (IS_INTRESOURCE(query)) return id.isOrdinal && id.ordinal == LOWORD(query);
    uint16_t ordinal;
    if (ParseOrdinalName(query, &ordinal)) return id.isOrdinal && id.ordinal == ordinal;
    return !id.isOrdinal && SameName(id.name, query);
}

// The index of the first entry of that type and name, or -1 with the last
// error set.
long FindEntry(Registry &registry, LPCSTR type, LPCSTR name) {
    if (type == nullptr || name == nullptr) {
        SetLastError(type == nullptr ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    bool typeSeen = false;
    for (size_t i = 0; i < registry.entries.size(); ++i) {
        const ResourceEntry &entry = registry.entries[i];
        if (!Matches(entry.type, type)) continue;
        typeSeen = true;
        if (Matches(entry.name, name)) return long(i);
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return -1;
}

const ResourceEntry *EntryFromHandle(Registry &registry, HRSRC resource) {
    auto index = reinterpret_cast<uintptr_t>(resource);
    if (index == 0 || index > registry.entries.size()) return nullptr;
    return &registry.entries[index - 1];
}

}  // namespace

bool FindResourceData(LPCSTR type, LPCSTR name, ResourceBlob *out) {
    Registry &registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    long index = FindEntry(registry, type, name);
    if (index < 0) return false;
    out->data = registry.entries[size_t(index)].data;
    out->size = registry.entries[size_t(index)].size;
    return true;
}

}  // namespace w32

// ---- kernel calls -----------------------------------------------------------

extern "C" void w32_register_resources(const unsigned char *data, size_t size) {
    w32::Registry &registry = w32::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const unsigned char *blob : registry.blobs) {
        if (blob == data) return;
    }
    registry.blobs.push_back(data);
    std::vector<w32::ResourceEntry> entries;
    // A damaged file still contributes the entries before the damage.
    w32::ParseResourceFile(data, size, &entries);
    for (auto &entry : entries) registry.entries.push_back(std::move(entry));
}

// Every module is the program's own: it is the only one that has resources.
HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    w32::Registry &registry = w32::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    long index = w32::FindEntry(registry, type, name);
    if (index < 0) return nullptr;
    return reinterpret_cast<HRSRC>(uintptr_t(index) + 1);
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    w32::Registry &registry = w32::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const w32::ResourceEntry *entry = w32::EntryFromHandle(registry, resource);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The data stay where the program embedded them, so the handle is their
    // address, as on Windows.
    return const_cast<unsigned char *>(entry->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    w32::Registry &registry = w32::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const w32::ResourceEntry *entry = w32::EntryFromHandle(registry, resource);
    if (entry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return DWORD(entry->size);
}

// Resources are never unloaded; as on Windows, the result is always FALSE.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }
