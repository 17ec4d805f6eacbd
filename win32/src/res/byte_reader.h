// A cursor over untrusted resource bytes.  Every read is checked against
// the end of the data and fails instead of reading past it; values are
// little-endian and may sit at any address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace w32 {

// A resource identifier as templates store them: 0xFFFF and an ordinal,
// or a NUL-terminated UTF-16 string (empty when the first word is 0).
struct NameOrOrdinal {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string name;  // UTF-8

    // "#N" for an ordinal, the name otherwise.
    std::string Text() const;
};

class ByteReader {
public:
    ByteReader(const void *data, size_t size) : data_(static_cast<const unsigned char *>(data)), size_(size) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    const unsigned char *Here() const { return data_ + pos_; }

    bool Skip(size_t count);
    // Moves to the next multiple of `alignment` counted from the start.
    bool Align(size_t alignment);
    bool ReadWord(uint16_t *value);
    bool ReadDword(uint32_t *value);
    bool ReadShort(int16_t *value);
    // A NUL-terminated UTF-16 string, converted to UTF-8.
    bool ReadString(std::string *value);
    bool ReadNameOrOrdinal(NameOrOrdinal *value);

private:
    const unsigned char *data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace w32
