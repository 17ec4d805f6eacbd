// Reading standard dialog templates (DLGTEMPLATE, not the extended form)
// from resource bytes, with every read checked against the data's size.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace w32 {

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;              // the template's 16-bit identifier, 0xFFFF read as -1
    std::string className;   // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" or a name
    std::string text;        // UTF-8; "#N" for an ordinal
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;        // empty when none; "#N" for an ordinal
    std::string className;   // empty: the standard dialog class
    std::string caption;     // UTF-8
    WORD pointSize = 0;      // with DS_SETFONT
    std::string faceName;    // with DS_SETFONT
    std::vector<DialogItemTemplate> items;
};

// False (and *out unspecified) when the bytes are not a whole template.
bool ParseDialogTemplate(const void *data, size_t size, DialogTemplate *out);

}  // namespace w32
