// The menu API on items: adding, removing, reading and changing them.
//
// Index:
//   item lookup     MF_BYPOSITION and MF_BYCOMMAND (searching pop-ups)
//   adding          AppendMenuA, InsertMenuA
//   removing        DeleteMenu, RemoveMenu
//   reading         GetSubMenu, GetMenuItemCount, GetMenuItemID, GetMenuStringA, GetMenuState
//   changing        EnableMenuItem, CheckMenuItem
#include "menu/menu.h"
#include "menu/menu_table.h"

#include "kernel/utf8.h"

namespace w32 {
namespace {

// ---- item lookup --------------------------------------------------------------

struct ItemRef {
    Menu *menu = nullptr;
    size_t index = 0;
    MenuItem &Item() const { return menu->items[index]; }
};

// A menu can be made to reach itself through its pop-ups; the search
// stops at a depth no real menu has.
constexpr int kMaxSearchDepth = 32;

bool FindByCommand(Menu *menu, UINT command, int depth, ItemRef *out) {
    if (depth > kMaxSearchDepth) return false;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem &item = menu->items[i];
        bool isPopup = item.flags & MF_POPUP;
        // A pop-up item answers to its menu's handle, as on Windows.
        UINT_PTR itemCommand = isPopup ? reinterpret_cast<UINT_PTR>(item.popup) : item.id;
        if (itemCommand == command) {
            *out = {menu, i};
            return true;
        }
        if (isPopup) {
            Menu *sub = MenuFromHandle(item.popup);
            if (sub != nullptr && FindByCommand(sub, command, depth + 1, out)) return true;
        }
    }
    return false;
}

bool FindItem(Menu *menu, UINT item, UINT flags, ItemRef *out) {
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return false;
        *out = {menu, item};
        return true;
    }
    return FindByCommand(menu, item, 0, out);
}

Menu *LiveMenu(HMENU handle) {
    Menu *menu = MenuFromHandle(handle);
    if (menu == nullptr) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

// ---- adding ---------------------------------------------------------------------

bool MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text, MenuItem *item) {
    item->flags = flags & kMenuItemFlags;
    if (flags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(idOrPopup);
        Menu *sub = LiveMenu(popup);
        if (sub == nullptr) return false;
        sub->isPopup = true;
        item->popup = popup;
    } else {
        item->id = idOrPopup;
    }
    // Bitmap and owner-drawn items carry a value, not a text.
    bool hasText = !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW));
    if (hasText && text != nullptr) item->text = text;
    return true;
}

bool InsertAt(Menu *menu, size_t index, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuItem item;
    if (!MakeItem(flags, idOrPopup, text, &item)) return false;
    if (index > menu->items.size()) index = menu->items.size();
    menu->items.insert(menu->items.begin() + ptrdiff_t(index), std::move(item));
    return true;
}

// ---- removing -------------------------------------------------------------------

BOOL Remove(HMENU handle, UINT position, UINT flags, bool destroyPopup) {
    Menu *menu = LiveMenu(handle);
    ItemRef ref;
    if (menu == nullptr || !FindItem(menu, position, flags, &ref)) return FALSE;
    MenuItem item = std::move(ref.Item());
    ref.menu->items.erase(ref.menu->items.begin() + ptrdiff_t(ref.index));
    if (destroyPopup && (item.flags & MF_POPUP)) DestroyMenuTree(item.popup);
    return TRUE;
}

}  // namespace
}  // namespace w32

using w32::ItemRef;
using w32::Menu;

BOOL WINAPI AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu *menu = w32::LiveMenu(handle);
    if (menu == nullptr) return FALSE;
    return w32::InsertAt(menu, menu->items.size(), flags, idOrPopup, text);
}

// MF_BYPOSITION inserts before that position (at the end when it is past
// the last item); MF_BYCOMMAND before the item with that command, in
// whichever menu below this one holds it.
BOOL WINAPI InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu *menu = w32::LiveMenu(handle);
    if (menu == nullptr) return FALSE;
    if (flags & MF_BYPOSITION) return w32::InsertAt(menu, position, flags, idOrPopup, text);
    ItemRef ref;
    if (!w32::FindByCommand(menu, position, 0, &ref)) return FALSE;
    return w32::InsertAt(ref.menu, ref.index, flags, idOrPopup, text);
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) { return w32::Remove(menu, position, flags, true); }

BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) { return w32::Remove(menu, position, flags, false); }

HMENU WINAPI GetSubMenu(HMENU handle, int position) {
    Menu *menu = w32::LiveMenu(handle);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
    const w32::MenuItem &item = menu->items[size_t(position)];
    return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

int WINAPI GetMenuItemCount(HMENU handle) {
    Menu *menu = w32::LiveMenu(handle);
    return menu == nullptr ? -1 : int(menu->items.size());
}

UINT WINAPI GetMenuItemID(HMENU handle, int position) {
    Menu *menu = w32::LiveMenu(handle);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size()) return UINT(-1);
    const w32::MenuItem &item = menu->items[size_t(position)];
    return (item.flags & MF_POPUP) ? UINT(-1) : UINT(item.id);
}

// Without a buffer, the length of the text; otherwise the bytes copied,
// cut at a character boundary to fit `size` with the terminator.
int WINAPI GetMenuStringA(HMENU handle, UINT position, LPSTR buffer, int size, UINT flags) {
    Menu *menu = w32::LiveMenu(handle);
    ItemRef ref;
    if (menu == nullptr || !w32::FindItem(menu, position, flags, &ref)) return 0;
    const std::string &text = ref.Item().text;
    if (buffer == nullptr || size <= 0) return int(text.size());
    return int(w32::CopyTextToBuffer(text.data(), text.size(), buffer, size_t(size)));
}

// For a pop-up item, the item's flags in the low byte and the number of
// items of its menu in the next.
UINT WINAPI GetMenuState(HMENU handle, UINT position, UINT flags) {
    Menu *menu = w32::LiveMenu(handle);
    ItemRef ref;
    if (menu == nullptr || !w32::FindItem(menu, position, flags, &ref)) return UINT(-1);
    const w32::MenuItem &item = ref.Item();
    if (!(item.flags & MF_POPUP)) return item.flags;
    Menu *sub = w32::MenuFromHandle(item.popup);
    UINT count = sub == nullptr ? 0 : UINT(sub->items.size());
    return (count << 8) | (item.flags & 0xFF);
}

// Returns the previous MF_GRAYED and MF_DISABLED bits, or -1.
BOOL WINAPI EnableMenuItem(HMENU handle, UINT position, UINT enable) {
    Menu *menu = w32::LiveMenu(handle);
    ItemRef ref;
    if (menu == nullptr || !w32::FindItem(menu, position, enable, &ref)) return -1;
    constexpr UINT kEnableBits = MF_GRAYED | MF_DISABLED;
    UINT &itemFlags = ref.Item().flags;
    UINT previous = itemFlags & kEnableBits;
    itemFlags = (itemFlags & ~kEnableBits) | (enable & kEnableBits);
    return BOOL(previous);
}

// Returns the previous MF_CHECKED bit, or -1.
DWORD WINAPI CheckMenuItem(HMENU handle, UINT position, UINT check) {
    Menu *menu = w32::LiveMenu(handle);
    ItemRef ref;
    if (menu == nullptr || !w32::FindItem(menu, position, check, &ref)) return DWORD(-1);
    UINT &itemFlags = ref.Item().flags;
    UINT previous = itemFlags & MF_CHECKED;
    itemFlags = (itemFlags & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}
