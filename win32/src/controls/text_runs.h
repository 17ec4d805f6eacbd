// Text with bold runs: its pieces measured and drawn in a font and in that
// font's bold face, as the document viewer shows an RTF's bold words.
#pragma once

#include <windows.h>

#include "controls/rtf_text.h"

namespace w32 {

struct RunFonts {
    HFONT regular = nullptr;  // nullptr: the DC's font
    HFONT bold = nullptr;     // made from `regular` (MakeBold), or nullptr for none
};

// The bold face of `font` (the System font when nullptr); the caller
// deletes it.
HFONT MakeBold(HFONT font);

// The width of bytes [from, to) of `text`, whose ranges `bold` are bold.
int RunsExtent(HDC dc, const char *text, size_t from, size_t to, const TextRuns &bold, const RunFonts &fonts);
// Draws them from (x, y) on; the DC's font is left as it was.
void DrawRuns(HDC dc, int x, int y, const char *text, size_t from, size_t to, const TextRuns &bold,
              const RunFonts &fonts);

}  // namespace w32
