// W32_TRACE: a file that receives one line per drawing call made through
// a traced DC, flushed at once so that a killed process keeps its trace.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace w32 {

// Whether W32_TRACE names a file (read once, until ResetTrace).
bool TraceEnabled();
// Appends `line` and a newline to the trace file.
void TraceLine(const std::string &line);
// The text as a C string literal's contents: \n \r \t \\ \" and \xHH
// for the other bytes below 0x20 or from 0x7f on.
std::string TraceEscape(const char *text, size_t length);

void TraceRectangle(int left, int top, int right, int bottom);
void TraceDrawText(const RECT &rect, int count, UINT format, const char *text, size_t length);

// Closes the trace file; W32_TRACE is read again at the next call.
void ResetTrace();

}  // namespace w32
