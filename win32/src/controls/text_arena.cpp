#include "controls/text_arena.h"

#include <cstring>

namespace w32 {

std::string_view TextArena::AddToNewChunk(std::string_view text) {
    // A long text gets a chunk of its own, and the chunk being filled
    // stays the one to fill.
    const size_t need = text.size() + 1;
    const size_t size = need > kChunk / 4 ? need : kChunk;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    char *at = chunks_.back().get();
    if (size == kChunk) {
        free_ = at + need;
        left_ = kChunk - need;
    }
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    used_ += need;
    return std::string_view(at, text.size());
}

void TextArena::Clear() {
    chunks_.clear();
    free_ = nullptr;
    left_ = 0;
    used_ = unused_ = 0;
}

}  // namespace w32
