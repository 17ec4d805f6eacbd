// The system's standard icons and cursors (IDI_*, IDC_*): the only ones
// there are.  Their handles are constants and are never freed.
#include <windows.h>

namespace {

// The handle of the standard icon or cursor `name`, asked for without an
// instance: `base` and its identifier, when that is first..last; else 0
// with ERROR_RESOURCE_NAME_NOT_FOUND.
ULONG_PTR StandardHandle(HINSTANCE instance, LPCSTR name, WORD first, WORD last, ULONG_PTR base) {
    if (instance == nullptr && IS_INTRESOURCE(name)) {
        WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
        if (id >= first && id <= last) return base + id;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
}

}  // namespace

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    return reinterpret_cast<HICON>(StandardHandle(instance, name, 32512, 32518, 0x10000));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return reinterpret_cast<HCURSOR>(StandardHandle(instance, name, 32512, 32650, 0x20000));
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    return old;
}

BOOL WINAPI DestroyIcon(HICON icon) { return icon != nullptr; }

}  // extern "C"
