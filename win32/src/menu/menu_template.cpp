// Menus built from standard menu templates: LoadMenuA, LoadMenuIndirectA.
#include "menu/menu.h"
#include "menu/menu_table.h"

#include <cstdint>

#include "res/byte_reader.h"
#include "res/resources.h"

namespace w32 {
namespace {

// Deeper nesting than any real menu has; it bounds the recursion that
// damaged bytes could otherwise drive.
constexpr int kMaxDepth = 32;

// Reads the items of one level up to and including the one marked MF_END.
bool ReadItems(ByteReader *in, HMENU handle, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        uint16_t flags, id = 0;
        MenuItem item;
        if (!in->ReadWord(&flags)) return false;
        if (!(flags & MF_POPUP) && !in->ReadWord(&id)) return false;
        if (!in->ReadString(&item.text)) return false;
        item.flags = flags & kMenuItemFlags;
        if (flags & MF_POPUP) {
            item.popup = NewMenu(true);
            // Attached before it is filled, so that failing later destroys it.
            MenuFromHandle(handle)->items.push_back(item);
            if (!ReadItems(in, item.popup, depth + 1)) return false;
        } else {
            item.id = id;
            // Resource compilers write a separator as an empty item 0.
            if (id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
            MenuFromHandle(handle)->items.push_back(item);
        }
        if (flags & MF_END) return true;
    }
}

}  // namespace

HMENU LoadMenuTemplate(const void *data, size_t size) {
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ByteReader in(data, size);
    uint16_t version, offset;
    // Version 1 is the extended form, which this reader does not take.
    if (!in.ReadWord(&version) || !in.ReadWord(&offset) || version != 0 || !in.Skip(offset)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMENU menu = NewMenu(false);
    if (in.Remaining() > 0 && !ReadItems(&in, menu, 0)) {
        DestroyMenuTree(menu);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return menu;
}

}  // namespace w32

HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR name) {
    w32::ResourceBlob blob;
    if (!w32::FindResourceData(RT_MENU, name, &blob)) return nullptr;
    return w32::LoadMenuTemplate(blob.data, blob.size);
}

// The template carries no size: like Windows, this trusts the caller's
// bytes to form a whole template.
HMENU WINAPI LoadMenuIndirectA(const void *menuTemplate) {
    return w32::LoadMenuTemplate(menuTemplate, SIZE_MAX / 2);
}
