/*
 * Moves one cursor, pos_, through bytes the reader does not own. Strings and identifiers go
 * through ReadWord, one checked unit at a time. A failed fixed-size read leaves the cursor in
 * place, but a failed string or identifier read may already have moved it.
 */
#include "res/byte_reader.h"

#include <vector>

#include "kernel/utf8.h"

namespace w32 {

std::string NameOrOrdinal::Text() const {
    return isOrdinal ? "#" + std::to_string(ordinal) : name;
}

bool ByteReader::Skip(size_t count) {
    // Comparing with the remainder, not adding to pos_ first, keeps a huge count from wrapping
    // around.
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
}

bool ByteReader::Align(size_t alignment) {
    // At position 6 with alignment 4, the misalignment is 2, so 2 bytes are skipped. The alignment
    // must not be 0.
    size_t misalignment = pos_ % alignment;
    return misalignment == 0 || Skip(alignment - misalignment);
}

bool ByteReader::ReadWord(uint16_t *value) {
    if (Remaining() < 2) return false;
    *value = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
}

bool ByteReader::ReadDword(uint32_t *value) {
    if (Remaining() < 4) return false;
    *value = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
             uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
}

bool ByteReader::ReadShort(int16_t *value) {
    uint16_t word;
    if (!ReadWord(&word)) return false;
    *value = int16_t(word);
    return true;
}

bool ByteReader::ReadString(std::string *value) {
    std::vector<uint16_t> units;
    for (;;) {
        uint16_t unit;
        if (!ReadWord(&unit)) return false;
        if (unit == 0) break;
        units.push_back(unit);
    }
    *value = Utf16ToUtf8(units.data(), units.size());
    return true;
}

bool ByteReader::ReadNameOrOrdinal(NameOrOrdinal *value) {
    size_t start = pos_;
    uint16_t first;
    if (!ReadWord(&first)) return false;
    if (first == 0xFFFF) {
        value->isOrdinal = true;
        value->name.clear();
        return ReadWord(&value->ordinal);
    }
    value->isOrdinal = false;
    value->ordinal = 0;
    // The word just read is the string's first unit or its terminator, so ReadString must see it
    // again.
    pos_ = start;
    return ReadString(&value->name);
}

}  // namespace w32
