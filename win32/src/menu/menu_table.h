// The live menus and their handles, for the files of the menu API.
#pragma once

#include <windows.h>

namespace w32 {

// The item flags a menu keeps; placement flags (MF_BYPOSITION, MF_END of
// templates, ...) are not part of an item.
constexpr UINT kMenuItemFlags = MF_GRAYED | MF_DISABLED | MF_BITMAP | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                                MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR | MF_HELP;

HMENU NewMenu(bool isPopup);

// Destroys the menu and, through its pop-up items, the menus below it.
// False when the handle is not a live menu.
bool DestroyMenuTree(HMENU menu);

}  // namespace w32
