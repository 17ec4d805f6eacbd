#include "front/text_cut.h"

namespace korvo {

namespace {
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string_view CutAtCharBoundary(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the lead byte of the sequence
    // that would be split, and drop that whole sequence.
    while (end > 0 && IsContinuationByte(static_cast<unsigned char>(text[end]))) --end;
    return text.substr(0, end);
}

std::string_view FirstLine(std::string_view text) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(0, end);
}

}  // namespace korvo
