// Menus live in a table keyed by their handle.  Handles are small numbers
// counted up from a base that no control identifier reaches, and never
// given out twice, so a stale handle is never mistaken for a live menu.
#include "menu/menu.h"
#include "menu/menu_table.h"

#include <map>
#include <memory>

namespace w32 {
namespace {

constexpr uintptr_t kFirstHandle = 0x10000;

struct MenuTable {
    std::map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t next = kFirstHandle;
};

MenuTable &TheTable() {
    static MenuTable table;
    return table;
}

}  // namespace

Menu *MenuFromHandle(HMENU menu) {
    MenuTable &table = TheTable();
    auto found = table.menus.find(reinterpret_cast<uintptr_t>(menu));
    return found == table.menus.end() ? nullptr : found->second.get();
}

HMENU NewMenu(bool isPopup) {
    MenuTable &table = TheTable();
    uintptr_t handle = table.next++;
    auto menu = std::make_unique<Menu>();
    menu->isPopup = isPopup;
    table.menus.emplace(handle, std::move(menu));
    return reinterpret_cast<HMENU>(handle);
}

bool DestroyMenuTree(HMENU handle) {
    MenuTable &table = TheTable();
    auto found = table.menus.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.menus.end()) return false;
    // Out of the table first: a menu that reaches itself through its
    // pop-ups ends the recursion here.
    std::unique_ptr<Menu> menu = std::move(found->second);
    table.menus.erase(found);
    for (const MenuItem &item : menu->items) {
        if (item.flags & MF_POPUP) DestroyMenuTree(item.popup);
    }
    return true;
}

void ResetMenus() {
    MenuTable &table = TheTable();
    table.menus.clear();
}

}  // namespace w32

HMENU WINAPI CreateMenu(void) { return w32::NewMenu(false); }

HMENU WINAPI CreatePopupMenu(void) { return w32::NewMenu(true); }

BOOL WINAPI DestroyMenu(HMENU menu) {
    if (!w32::DestroyMenuTree(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) { return w32::MenuFromHandle(menu) != nullptr; }
