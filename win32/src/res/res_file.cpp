#include "res/res_file.h"

namespace w32 {
namespace {

// DataSize, HeaderSize, and after the names DataVersion, MemoryFlags,
// LanguageId, Version and Characteristics.
constexpr size_t kSizeFields = 8;
constexpr size_t kTrailingFields = 16;

bool ParseEntry(ByteReader *file, ResourceEntry *entry) {
    const unsigned char *start = file->Here();
    uint32_t dataSize, headerSize;
    if (!file->ReadDword(&dataSize) || !file->ReadDword(&headerSize)) return false;
    if (headerSize < kSizeFields + kTrailingFields || headerSize - kSizeFields > file->Remaining()) return false;

    // The names must lie inside the header, so read them from its bytes only.
    ByteReader header(start, headerSize);
    uint32_t dataVersion;
    uint16_t memoryFlags;
    if (!header.Skip(kSizeFields) || !header.ReadNameOrOrdinal(&entry->type) ||
        !header.ReadNameOrOrdinal(&entry->name) || !header.Align(4) || !header.ReadDword(&dataVersion) ||
        !header.ReadWord(&memoryFlags) || !header.ReadWord(&entry->language)) {
        return false;
    }

    if (!file->Skip(headerSize - kSizeFields)) return false;
    if (dataSize > file->Remaining()) return false;
    entry->data = file->Here();
    entry->size = dataSize;
    file->Skip(dataSize);
    // The last entry's padding may be missing; nothing follows it then.
    if (!file->Align(4)) file->Skip(file->Remaining());
    return true;
}

}  // namespace

bool ParseResourceFile(const unsigned char *data, size_t size, std::vector<ResourceEntry> *out) {
    ByteReader file(data, size);
    while (file.Remaining() > 0) {
        ResourceEntry entry;
        if (!ParseEntry(&file, &entry)) return false;
        bool emptyHeader = entry.type.isOrdinal && entry.type.ordinal == 0;
        if (!emptyHeader) out->push_back(std::move(entry));
    }
    return true;
}

}  // namespace w32
