// Arbitrary bytes as a menu template: a menu whose every item came from
// the data, or a refusal with the last error set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "menu/menu.h"

namespace {

// Items of a menu and its pop-ups; each needs at least 4 bytes of template.
size_t CountItems(HMENU handle, int depth) {
    w32::Menu *menu = w32::MenuFromHandle(handle);
    if (menu == nullptr || depth > 64) {
        std::fprintf(stderr, "a loaded menu holds a dead or too deep pop-up\n");
        std::abort();
    }
    size_t count = menu->items.size();
    for (const w32::MenuItem &item : menu->items)
        if (item.flags & MF_POPUP) count += CountItems(item.popup, depth + 1);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SetLastError(0);
    HMENU menu = w32::LoadMenuTemplate(data, size);
    if (menu == nullptr) {
        if (GetLastError() == 0) {
            std::fprintf(stderr, "a refused menu template set no error\n");
            std::abort();
        }
        return 0;
    }
    if (4 + 4 * CountItems(menu, 0) > size) {
        std::fprintf(stderr, "a menu has more items than its template bytes allow\n");
        std::abort();
    }
    DestroyMenu(menu);
    return 0;
}
