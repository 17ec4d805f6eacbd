#include "controls/list_items.h"

#include <algorithm>

namespace w32 {

uint32_t ListItems::NewEntry(std::string_view text) {
    const Entry entry{texts_.Add(text), 0};
    if (!freeSlots_.empty()) {
        uint32_t id = freeSlots_.back();
        freeSlots_.pop_back();
        pool_[id] = entry;
        return id;
    }
    pool_.push_back(entry);
    return uint32_t(pool_.size() - 1);
}

void ListItems::CompactTexts() {
    // Amortised over the erasures that left this much unused.
    if (texts_.UnusedBytes() < 256 * 1024 || texts_.UnusedBytes() < texts_.UsedBytes()) return;
    TextArena fresh;
    for (Entry &e : pool_)
        if (e.text.data() != nullptr) e.text = fresh.Add(e.text);
    texts_ = std::move(fresh);
}

void ListItems::RebuildTree() const {
    // Node i holds block i and the nodes i-1, i-2, i-4, ... below its
    // lowest bit; those before staleFrom_ still hold.
    const size_t n = blocks_.size();
    tree_.resize(n + 1);
    for (size_t i = std::max<size_t>(staleFrom_, 1); i <= n; ++i) {
        size_t sum = blocks_[i - 1].ids.size();
        const size_t lowest = i & (~i + 1);
        for (size_t step = 1; step < lowest; step *= 2) sum += tree_[i - step];
        tree_[i] = sum;
    }
    staleFrom_ = kFresh;
}

void ListItems::RefreshLastKey(size_t block) {
    const Block &b = blocks_[block];
    lastKeys_[block] = b.keys.empty() ? ListSortKey{} : b.keys.back();
}

void ListItems::Grow(size_t block, int delta) {
    // Nodes from staleFrom_ on are worked out anew anyway.
    for (size_t i = block + 1; i < tree_.size() && i < staleFrom_; i += i & (~i + 1)) tree_[i] = size_t(int64_t(tree_[i]) + delta);
    size_ = size_t(int64_t(size_) + delta);
}

size_t ListItems::BlockStart(size_t block) const {
    EnsureTree();
    size_t sum = 0;
    for (size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

void ListItems::Locate(size_t index, size_t *block, size_t *offset) const {
    // Descends the tree for the block in which the prefix sum passes index.
    EnsureTree();
    size_t pos = 0, rest = index;
    size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step < tree_.size() && tree_[pos + step] <= rest) {
            pos += step;
            rest -= tree_[pos];
        }
    }
    *block = pos;
    *offset = rest;
}

uint32_t ListItems::Slot(size_t index) const {
    size_t block, offset;
    Locate(index, &block, &offset);
    return blocks_[block].ids[offset];
}

ListItems::Place ListItems::InsertInBlock(size_t block, size_t offset, uint32_t id, const ListSortKey &key,
                                          bool splitHere) {
    Block &b = blocks_[block];
    if (b.ids.size() < kMaxBlock) {
        if (offset == b.ids.size()) {
            b.ids.push_back(id);
            b.keys.push_back(key);
            lastKeys_[block] = key;
        } else {
            b.ids.insert(b.ids.begin() + std::ptrdiff_t(offset), id);
            b.keys.insert(b.keys.begin() + std::ptrdiff_t(offset), key);
        }
        Grow(block, 1);
        return Place{block, offset, 0};
    }
    // A block cut for an ascending run fills up: its room is taken at once.
    // Halved blocks grow as they must, which keeps a list filled in random
    // order smaller.
    Block upper;
    if (splitHere) {
        upper.ids.reserve(kMaxBlock);
        upper.keys.reserve(kMaxBlock);
    }
    Place at;
    if (splitHere && offset == b.ids.size()) {
        // At the end of a full block: a block of its own after it.
        upper.ids.push_back(id);
        upper.keys.push_back(key);
        at = Place{block + 1, 0, 0};
    } else if (splitHere) {
        // The entries from the offset on move to a new block, and the
        // entry ends the old one.
        upper.ids.assign(b.ids.begin() + std::ptrdiff_t(offset), b.ids.end());
        upper.keys.assign(b.keys.begin() + std::ptrdiff_t(offset), b.keys.end());
        b.ids.resize(offset);
        b.keys.resize(offset);
        b.ids.push_back(id);
        b.keys.push_back(key);
        at = Place{block, offset, 0};
    } else {
        b.ids.insert(b.ids.begin() + std::ptrdiff_t(offset), id);
        b.keys.insert(b.keys.begin() + std::ptrdiff_t(offset), key);
        size_t half = b.ids.size() / 2;
        upper.ids.assign(b.ids.begin() + std::ptrdiff_t(half), b.ids.end());
        upper.keys.assign(b.keys.begin() + std::ptrdiff_t(half), b.keys.end());
        b.ids.resize(half);
        b.keys.resize(half);
        at = offset < half ? Place{block, offset, 0} : Place{block + 1, offset - half, 0};
    }
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(block + 1), std::move(upper));
    lastKeys_.insert(lastKeys_.begin() + std::ptrdiff_t(block + 1), ListSortKey{});
    RefreshLastKey(block);
    RefreshLastKey(block + 1);
    ++size_;
    Restructured(block);  // the tree is mended when a position is next looked up
    return at;
}

size_t ListItems::InsertAt(size_t index, std::string_view text) {
    fingerValid_ = false;
    ListSortKey key = MakeListSortKey(text);
    uint32_t id = NewEntry(text);
    if (blocks_.empty()) {
        blocks_.emplace_back();
        lastKeys_.emplace_back();
        Restructured(0);
    }
    if (index >= size_) {
        size_t at = size_;
        InsertInBlock(blocks_.size() - 1, blocks_.back().ids.size(), id, key);
        return at;
    }
    size_t block, offset;
    Locate(index, &block, &offset);
    InsertInBlock(block, offset, id, key);
    return index;
}

size_t ListItems::Bound(const ListSortKey &key, std::string_view text, bool after, size_t *block,
                        size_t *offset) const {
    // Whether the entry lies before the bound: before the text, or with
    // `after` also equal to it.  Its text is read only when the keys tie.
    auto inside = [&](const ListSortKey &k, auto idOf) {
        int c = CompareListKeys(k, key);
        if (c == kKeysTie) c = CompareListText(pool_[idOf()].text, text);
        return after ? c <= 0 : c < 0;
    };
    size_t lo = 0, hi = blocks_.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (inside(lastKeys_[mid], [&] { return blocks_[mid].ids.back(); }))
            lo = mid + 1;
        else
            hi = mid;
    }
    *block = std::min(lo, blocks_.size() - 1);
    const Block &b = blocks_[*block];
    size_t first = 0, count = b.ids.size();
    while (count > 0) {
        size_t step = count / 2;
        size_t at = first + step;
        if (inside(b.keys[at], [&] { return b.ids[at]; })) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    *offset = first;
    return BlockStart(*block) + first;
}

size_t ListItems::LowerBound(std::string_view text) const {
    if (size_ == 0) return 0;
    EnsureTree();
    size_t block, offset;
    return Bound(MakeListSortKey(text), text, false, &block, &offset);
}

int ListItems::CompareEntry(size_t block, size_t offset, const ListSortKey &key, std::string_view text) const {
    const Block &b = blocks_[block];
    int c = CompareListKeys(b.keys[offset], key);
    if (c == kKeysTie) c = CompareListText(pool_[b.ids[offset]].text, text);
    return c;
}

bool ListItems::InOrderPlace(const ListSortKey &key, std::string_view text, Place *place) const {
    // After the last entry: its key is the last block's.
    int c = CompareListKeys(lastKeys_.back(), key);
    if (c == kKeysTie) c = CompareListText(pool_[blocks_.back().ids.back()].text, text);
    if (c < 0) {
        *place = Place{blocks_.size() - 1, blocks_.back().ids.size(), size_};
        return true;
    }
    if (!fingerValid_ || CompareEntry(finger_.block, finger_.offset, key, text) >= 0) return false;
    // The finger is not the last entry: that one sorts after the text.
    size_t nextBlock = finger_.block, nextOffset = finger_.offset + 1;
    if (nextOffset == blocks_[nextBlock].ids.size()) {
        ++nextBlock;
        nextOffset = 0;
    }
    if (CompareEntry(nextBlock, nextOffset, key, text) <= 0) return false;
    *place = Place{finger_.block, finger_.offset + 1, finger_.index + 1};
    return true;
}

size_t ListItems::InsertSorted(std::string_view text) {
    if (size_ == 0) return InsertAt(size_, text);
    const ListSortKey key = MakeListSortKey(text);
    Place in;
    if (InOrderPlace(key, text, &in)) {
        Place at = InsertInBlock(in.block, in.offset, NewEntry(text), key, true);
        at.index = in.index;
        finger_ = at;
        fingerValid_ = true;
        return in.index;
    }
    size_t block, offset;
    const size_t low = Bound(key, text, false, &block, &offset);
    // Most texts equal no entry: then they go to the bound.
    bool equal = false;
    if (low < size_) {  // then the entry at the bound is in the same block
        equal = CompareEntry(block, offset, key, text) == 0;
    }
    if (!equal) {
        // The same position at the end of the block before, when it has
        // room: the texts that follow this one in order then go in at a
        // block's end instead of moving the block's entries along.
        if (offset == 0 && block > 0 && blocks_[block - 1].ids.size() < kMaxBlock) {
            --block;
            offset = blocks_[block].ids.size();
        }
        Place at = InsertInBlock(block, offset, NewEntry(text), key);
        at.index = low;
        finger_ = at;
        fingerValid_ = true;
        return low;
    }
    // Among equal entries it goes where a binary search over the indexes
    // first probes one of them: the search compares the text with the
    // entry at (low + high) / 2 of the range still open and stops at the
    // first equal one, so only the bounds of the equal run matter.
    size_t unusedBlock, unusedOffset;
    const size_t high = Bound(key, text, true, &unusedBlock, &unusedOffset);
    size_t first = 0, last = size_ - 1, at = low;
    while (first <= last) {
        const size_t mid = (first + last) / 2;
        if (mid < low) {
            first = mid + 1;
        } else if (mid >= high) {
            if (mid == 0) break;
            last = mid - 1;
        } else {
            at = mid;
            break;
        }
    }
    return InsertAt(at, text);
}

void ListItems::Erase(size_t index) {
    if (index >= size_) return;
    fingerValid_ = false;
    size_t block, offset;
    Locate(index, &block, &offset);
    Block &b = blocks_[block];
    uint32_t id = b.ids[offset];
    texts_.Release(pool_[id].text);
    pool_[id] = Entry{};
    freeSlots_.push_back(id);
    b.ids.erase(b.ids.begin() + std::ptrdiff_t(offset));
    b.keys.erase(b.keys.begin() + std::ptrdiff_t(offset));
    if (b.ids.empty()) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
        lastKeys_.erase(lastKeys_.begin() + std::ptrdiff_t(block));
        --size_;
        Restructured(block);
    } else {
        Grow(block, -1);
        if (offset == b.ids.size()) RefreshLastKey(block);
    }
    CompactTexts();
}

void ListItems::Clear() {
    texts_.Clear();
    pool_.clear();
    freeSlots_.clear();
    blocks_.clear();
    lastKeys_.clear();
    tree_.clear();
    staleFrom_ = kFresh;
    size_ = 0;
    fingerValid_ = false;
}

}  // namespace w32
