// Cutting text to the sizes the interface allows, at UTF-8 boundaries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvo {

// Longest name the interface carries, terminator not counted.
inline constexpr size_t kMaxNameBytes = 99;

// The longest prefix of text of at most maxBytes bytes that does not end
// inside a multi-byte UTF-8 sequence.
std::string_view CutAtCharBoundary(std::string_view text, size_t maxBytes);

// The first line of a message, without trailing blanks.
std::string_view FirstLine(std::string_view text);

}  // namespace korvo
