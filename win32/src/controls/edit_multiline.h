// The EDIT class with ES_MULTILINE: the EDIT window procedure hands every
// message of such a field to this one.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace w32 {

LRESULT CALLBACK MultiLineEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The layer's own message to a multi-line field, for its document viewer:
// the byte ranges of its text shown in the bold face of its font (lParam:
// a const TextRuns *, copied; nullptr for none).  New text has none.
constexpr UINT kEditSetBoldRuns = WM_USER + 0x3B00;

// The lines `text` shows in `width` pixels, as [start, end) byte ranges
// without their line breaks: a line ends at each line break ("\r\n" or
// "\n") and, past the width, after the last blank that fits (a word wider
// than the field breaks after its last character that fits).  `measure`
// gives the width of bytes.
using LineMeasure = std::function<int(const char *text, size_t bytes)>;
std::vector<std::pair<size_t, size_t>> WrapLines(const std::string &text, int width, const LineMeasure &measure);

}  // namespace w32
