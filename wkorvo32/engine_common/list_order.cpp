// The sorted list's order in which an engine may hand out a long listing
// (list_order.h).
#include "engine_common/list_order.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace korvo {

namespace {

constexpr std::array<unsigned char, 256> kNameOrder = [] {
    std::array<unsigned char, 256> rank{};
    auto symbol = [](int c) {
        return c < '0' || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') || (c > 'z' && c < 0x80);
    };
    int next = 0;
    for (int c = 0; c < 0x80; ++c)
        if (symbol(c)) rank[c] = static_cast<unsigned char>(next++);
    for (int c = '0'; c <= '9'; ++c) rank[c] = static_cast<unsigned char>(next++);
    for (int c = 'a'; c <= 'z'; ++c) rank[c] = rank[c - 'a' + 'A'] = static_cast<unsigned char>(next++);
    for (int c = 0x80; c < 0x100; ++c) rank[c] = static_cast<unsigned char>(next++);
    return rank;
}();

bool NameBefore(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = kNameOrder[static_cast<unsigned char>(a[i])];
        unsigned char y = kNameOrder[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// The ranks of a name's first eight bytes, the first the highest, so that
// most names are put in order by comparing these alone.
uint64_t OrderPrefix(const char *name, size_t length) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? kNameOrder[static_cast<unsigned char>(name[i])] + 1u : 0u);
    return prefix;
}

}  // namespace

bool ListOrderedNames::Next(std::string &name) {
    if (given_ < kNamesAsRead) {
        name.clear();
        if (!ReadName(name)) {
            given_ = kNamesAsRead;
            ended_ = true;
            return false;
        }
        ++given_;
        return true;
    }
    if (next_ == order_.size() && !ReadRun()) {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        return false;
    }
    const Span &span = order_[next_++];
    name.assign(text_, span.start, span.length);
    return true;
}

// False when nothing is left to give.
bool ListOrderedNames::ReadRun() {
    text_.clear();
    order_.clear();
    next_ = 0;
    if (ended_) return false;
    try {
        while (order_.size() < kOrderedRunNames && text_.size() < kOrderedRunBytes) {
            size_t start = text_.size();
            if (!ReadName(text_)) break;
            size_t length = text_.size() - start;
            order_.push_back({OrderPrefix(text_.data() + start, length), static_cast<uint32_t>(start),
                              static_cast<uint32_t>(length)});
        }
        ended_ = order_.size() < kOrderedRunNames && text_.size() < kOrderedRunBytes;
    } catch (...) {
        failure_ = std::current_exception();
        ended_ = true;
    }
    SortRun();
    return !order_.empty();
}

// By the prefixes a byte at a time, from the last (a fifth of the time
// std::sort takes for 200,000 names), then each run of equal prefixes by
// the whole names.
void ListOrderedNames::SortRun() {
    if (order_.size() < 2) return;
    std::vector<Span> other(order_.size());
    for (int shift = 0; shift < 64; shift += 8) {
        size_t counts[257] = {};
        for (const Span &span : order_) ++counts[((span.prefix >> shift) & 0xFF) + 1];
        if (counts[((order_[0].prefix >> shift) & 0xFF) + 1] == order_.size()) continue;  // all alike
        for (int i = 1; i < 257; ++i) counts[i] += counts[i - 1];
        for (const Span &span : order_) other[counts[(span.prefix >> shift) & 0xFF]++] = span;
        order_.swap(other);
    }
    const char *text = text_.data();
    for (size_t first = 0; first < order_.size();) {
        size_t end = first + 1;
        while (end < order_.size() && order_[end].prefix == order_[first].prefix) ++end;
        if (end - first > 1)
            std::sort(order_.begin() + first, order_.begin() + end, [text](const Span &a, const Span &b) {
                return NameBefore({text + a.start, a.length}, {text + b.start, b.length});
            });
        first = end;
    }
}

}  // namespace korvo
