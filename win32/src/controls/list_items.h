// The entries of a list: text and item data, addressed by position, kept
// in blocks with a Fenwick tree of block sizes, so that inserting at a
// position, or at the sorted position of a text, and reading position i
// take logarithmic time (plus a block of at most kMaxBlock slots moved).
// Each slot keeps its text's sort key, and each block its last key, so a
// sorted insertion rarely reads the texts themselves.  Texts that arrive
// in order, or in a few interleaved ascending runs (as a server's catalog
// gives names), go in without a search: each is first tried at the end
// and right after the previous sorted insertion.  The texts themselves
// live in a TextArena.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/collation.h"
#include "controls/text_arena.h"

namespace w32 {

class ListItems {
public:
    size_t Size() const { return size_; }
    // Followed by a NUL; valid until the entry is erased or the list cleared.
    std::string_view Text(size_t index) const { return pool_[Slot(index)].text; }
    LPARAM Data(size_t index) const { return pool_[Slot(index)].data; }
    void SetData(size_t index, LPARAM data) { pool_[Slot(index)].data = data; }

    // At its place in the order of collation.h; among entries that
    // compare equal to it, where a binary search over the positions first
    // meets one of them, as the Windows lists do.  Returns the position it
    // went to.
    size_t InsertSorted(std::string_view text);
    // At `index` (at the end when index >= Size()); returns the position.
    size_t InsertAt(size_t index, std::string_view text);
    void Erase(size_t index);
    void Clear();
    // The position of the first entry not before `text` in the order of
    // collation.h (Size() when there is none), for a list kept sorted.
    size_t LowerBound(std::string_view text) const;

private:
    static constexpr size_t kMaxBlock = 128;
    struct Entry {
        std::string_view text;  // in texts_; null for a free slot
        LPARAM data = 0;
    };
    struct Block {
        std::vector<uint32_t> ids;
        std::vector<ListSortKey> keys;
    };

    // A position known by its block and offset as well.
    struct Place {
        size_t block = 0, offset = 0, index = 0;
    };

    uint32_t NewEntry(std::string_view text);
    // Copies the live texts into a fresh arena when most of it is unused.
    void CompactTexts();
    uint32_t Slot(size_t index) const;
    // The block holding position `index` and the offset in it.
    void Locate(size_t index, size_t *block, size_t *offset) const;
    size_t BlockStart(size_t block) const;
    void Grow(size_t block, int delta);
    // Returns where the entry went.  A full block is halved, or with
    // `splitHere` cut where the entry goes, so that a run of ascending
    // insertions fills blocks instead of leaving them half empty.
    Place InsertInBlock(size_t block, size_t offset, uint32_t id, const ListSortKey &key, bool splitHere = false);
    void RefreshLastKey(size_t block);
    // Works out again the nodes of the tree from staleFrom_ on.
    void RebuildTree() const;
    void EnsureTree() const {
        if (staleFrom_ != kFresh) RebuildTree();
    }
    // Blocks from `block` (0-based) on were added, removed or moved.
    void Restructured(size_t block) { staleFrom_ = std::min(staleFrom_, block + 1); }
    // <0, 0 or >0 as the entry at (block, offset) sorts against the text.
    int CompareEntry(size_t block, size_t offset, const ListSortKey &key, std::string_view text) const;
    // Where the text goes when that is at the end or right after the
    // previous sorted insertion, with no equal entry beside it.
    bool InOrderPlace(const ListSortKey &key, std::string_view text, Place *place) const;
    // The position of the first entry not before `text` (with `after`,
    // the first one after it), and its block and offset there.
    size_t Bound(const ListSortKey &key, std::string_view text, bool after, size_t *block, size_t *offset) const;

    TextArena texts_;
    std::vector<Entry> pool_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Block> blocks_;
    std::vector<ListSortKey> lastKeys_;  // of each block, side by side
    mutable std::vector<size_t> tree_;  // Fenwick tree over block sizes, 1-based
    // The first node (1-based) that blocks added or removed since have
    // made wrong: the nodes before it cover only blocks before them.
    static constexpr size_t kFresh = SIZE_MAX;
    mutable size_t staleFrom_ = kFresh;
    size_t size_ = 0;
    Place finger_;  // the previous sorted insertion
    bool fingerValid_ = false;
};

}  // namespace w32
