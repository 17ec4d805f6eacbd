// The text of the last failure, kept for GetErrorText.
#pragma once

#include <string_view>

namespace korvo {

void SetLastFailure(std::string_view text);

// Writes the kept text into buffer, which holds KORVO_ERROR_TEXT_SIZE
// bytes: the first line, cut at a character boundary, NUL-terminated.
void CopyLastFailure(char *buffer);

}  // namespace korvo
