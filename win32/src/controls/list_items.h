// The entries of a list: text and item data, addressed by position, kept
// in blocks with a Fenwick tree of block sizes, so that inserting at a
// position, or at the sorted position of a text, and reading position i
// take logarithmic time (plus a block of at most kMaxBlock slots moved).
// Each slot keeps its text's sort key, and each block its last key, so a
// sorted insertion rarely reads the texts themselves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/collation.h"

namespace w32 {

class ListItems {
public:
    size_t Size() const { return size_; }
    const std::string &Text(size_t index) const { return pool_[Slot(index)].text; }
    LPARAM Data(size_t index) const { return pool_[Slot(index)].data; }
    void SetData(size_t index, LPARAM data) { pool_[Slot(index)].data = data; }

    // At its place in the order of collation.h; among entries that
    // compare equal to it, where a binary search over the positions first
    // meets one of them, as the Windows lists do.  Returns the position it
    // went to.
    size_t InsertSorted(std::string text);
    // At `index` (at the end when index >= Size()); returns the position.
    size_t InsertAt(size_t index, std::string text);
    void Erase(size_t index);
    void Clear();

private:
    static constexpr size_t kMaxBlock = 128;
    struct Entry {
        std::string text;
        LPARAM data = 0;
    };
    struct Block {
        std::vector<uint32_t> ids;
        std::vector<ListSortKey> keys;
    };

    uint32_t NewEntry(std::string text);
    uint32_t Slot(size_t index) const;
    // The block holding position `index` and the offset in it.
    void Locate(size_t index, size_t *block, size_t *offset) const;
    size_t BlockStart(size_t block) const;
    void Grow(size_t block, int delta);
    void InsertInBlock(size_t block, size_t offset, uint32_t id, const ListSortKey &key);
    void RefreshLastKey(size_t block);
    void RebuildTree();
    // The position of the first entry not before `text` (with `after`,
    // the first one after it), and its block and offset there.
    size_t Bound(const ListSortKey &key, std::string_view text, bool after, size_t *block, size_t *offset) const;

    std::vector<Entry> pool_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Block> blocks_;
    std::vector<ListSortKey> lastKeys_;  // of each block, side by side
    std::vector<size_t> tree_;  // Fenwick tree over block sizes, 1-based
    size_t size_ = 0;
};

}  // namespace w32
