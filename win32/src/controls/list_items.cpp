#include "controls/list_items.h"

#include <algorithm>

#include "controls/collation.h"

namespace w32 {

uint32_t ListItems::NewEntry(std::string text) {
    if (!freeSlots_.empty()) {
        uint32_t id = freeSlots_.back();
        freeSlots_.pop_back();
        pool_[id] = Entry{std::move(text), 0};
        return id;
    }
    pool_.push_back(Entry{std::move(text), 0});
    return uint32_t(pool_.size() - 1);
}

void ListItems::RebuildTree() {
    tree_.assign(blocks_.size() + 1, 0);
    for (size_t i = 1; i <= blocks_.size(); ++i) {
        tree_[i] += blocks_[i - 1].size();
        size_t parent = i + (i & (~i + 1));
        if (parent <= blocks_.size()) tree_[parent] += tree_[i];
    }
}

void ListItems::Grow(size_t block, int delta) {
    for (size_t i = block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] = size_t(int64_t(tree_[i]) + delta);
    size_ = size_t(int64_t(size_) + delta);
}

size_t ListItems::BlockStart(size_t block) const {
    size_t sum = 0;
    for (size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

void ListItems::Locate(size_t index, size_t *block, size_t *offset) const {
    // Descends the tree for the block in which the prefix sum passes index.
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
    return blocks_[block][offset];
}

void ListItems::InsertInBlock(size_t block, size_t offset, uint32_t id) {
    std::vector<uint32_t> &b = blocks_[block];
    b.insert(b.begin() + std::ptrdiff_t(offset), id);
    if (b.size() <= kMaxBlock) {
        Grow(block, 1);
        return;
    }
    std::vector<uint32_t> upper(b.begin() + std::ptrdiff_t(b.size() / 2), b.end());
    b.resize(b.size() / 2);
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(block + 1), std::move(upper));
    ++size_;
    RebuildTree();
}

size_t ListItems::InsertAt(size_t index, std::string text) {
    uint32_t id = NewEntry(std::move(text));
    if (blocks_.empty()) {
        blocks_.emplace_back();
        RebuildTree();
    }
    if (index >= size_) {
        size_t at = size_;
        InsertInBlock(blocks_.size() - 1, blocks_.back().size(), id);
        return at;
    }
    size_t block, offset;
    Locate(index, &block, &offset);
    InsertInBlock(block, offset, id);
    return index;
}

size_t ListItems::InsertSorted(std::string text) {
    if (blocks_.empty() || size_ == 0) return InsertAt(size_, std::move(text));
    // The first block whose last entry sorts after the text; the text goes
    // after every entry equal to it.
    auto after = [&](const std::vector<uint32_t> &b) {
        return !b.empty() && CompareListText(text, pool_[b.back()].text) < 0;
    };
    size_t lo = 0, hi = blocks_.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (after(blocks_[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    size_t block = std::min(lo, blocks_.size() - 1);
    const std::vector<uint32_t> &b = blocks_[block];
    auto it = std::upper_bound(b.begin(), b.end(), text, [&](const std::string &t, uint32_t id) {
        return CompareListText(t, pool_[id].text) < 0;
    });
    size_t offset = size_t(it - b.begin());
    size_t index = BlockStart(block) + offset;
    InsertInBlock(block, offset, NewEntry(std::move(text)));
    return index;
}

void ListItems::Erase(size_t index) {
    if (index >= size_) return;
    size_t block, offset;
    Locate(index, &block, &offset);
    std::vector<uint32_t> &b = blocks_[block];
    uint32_t id = b[offset];
    pool_[id] = Entry{};
    freeSlots_.push_back(id);
    b.erase(b.begin() + std::ptrdiff_t(offset));
    if (b.empty()) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
        --size_;
        RebuildTree();
    } else {
        Grow(block, -1);
    }
}

void ListItems::Clear() {
    pool_.clear();
    freeSlots_.clear();
    blocks_.clear();
    tree_.clear();
    size_ = 0;
}

}  // namespace w32
