// The texts of a list's entries, copied one after another into large
// chunks instead of one allocation each: a list of 200,000 names is then
// a few dozen allocations.  A text stays where it was put, followed by a
// NUL, until Clear; what an entry no longer uses is counted, so that its
// owner can copy the live texts into a fresh arena when most is unused.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace w32 {

class TextArena {
public:
    // A copy of `text` that stays valid until Clear or the arena's end.
    std::string_view Add(std::string_view text) {
        const size_t need = text.size() + 1;
        if (need > left_) return AddToNewChunk(text);
        char *at = free_;
        free_ += need;
        left_ -= need;
        used_ += need;
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\0';
        return std::string_view(at, text.size());
    }
    // The entry that held `text` gave it up.
    void Release(std::string_view text) { unused_ += text.size() + 1; }
    size_t UnusedBytes() const { return unused_; }
    size_t UsedBytes() const { return used_ - unused_; }
    void Clear();

private:
    std::string_view AddToNewChunk(std::string_view text);
    static constexpr size_t kChunk = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char *free_ = nullptr;  // in the last chunk
    size_t left_ = 0;       // bytes after free_
    size_t used_ = 0, unused_ = 0;
};

}  // namespace w32
