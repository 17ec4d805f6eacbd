// Menu objects behind HMENU, shared by the menu API and the menu bar.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace w32 {

struct MenuItem {
    UINT flags = 0;        // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    UINT_PTR id = 0;       // command identifier; 0 for pop-ups and separators
    std::string text;      // UTF-8, with its "&" prefixes
    HMENU popup = nullptr; // the drop-down of an MF_POPUP item
};

struct Menu {
    bool isPopup = false;
    std::vector<MenuItem> items;
};

// The menu behind a handle, or null when the handle is not a live menu.
Menu *MenuFromHandle(HMENU menu);

// Builds a menu from a standard menu template of `size` bytes; null (with
// the last error set) when the bytes are not a whole template.
HMENU LoadMenuTemplate(const void *data, size_t size);

// Destroys every menu; handles given out before are no longer menus.
void ResetMenus();

}  // namespace w32
