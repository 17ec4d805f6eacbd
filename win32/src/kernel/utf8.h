// UTF-8 text of the layer, which every area builds on.  The ANSI code page is UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace w32 {

// UTF-16 (as in resources) to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const uint16_t *text, size_t count);

// The largest n <= limit such that text[0..n) does not end inside a UTF-8
// sequence.  Used wherever a text is cut to a buffer size.
size_t Utf8CutLength(const char *text, size_t length, size_t limit);

// Decodes one code point at text[*pos] (advancing *pos); invalid bytes
// decode as U+FFFD and advance by one.
uint32_t Utf8Next(const char *text, size_t length, size_t *pos);

// Copies src into a buffer of `size` bytes (terminator included), cutting
// at a character boundary; returns the bytes copied, without terminator.
size_t CopyTextToBuffer(const char *src, size_t srcLength, char *buffer, size_t size);

}  // namespace w32
