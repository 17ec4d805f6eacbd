// A window's longs and text: GetWindowLongA and its kin over the window's
// fields and extra bytes, and the text calls, which go through WM_GETTEXT,
// WM_GETTEXTLENGTH and WM_SETTEXT to the window's procedure.
#include <cstring>

#include "core/window.h"

using namespace w32;

namespace {

// The `size` extra bytes at `index`, or null with ERROR_INVALID_INDEX when
// they are not all within the window's cbWndExtra.
unsigned char *ExtraBytes(Window *w, int index, size_t size) {
    if (size_t(index) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return w->extra.data() + index;
}

// The value of type T in the extra bytes at `index`; 0 when out of range.
template <class T>
T ReadExtra(Window *w, int index) {
    const unsigned char *at = ExtraBytes(w, index, sizeof(T));
    T value{};
    if (at != nullptr) std::memcpy(&value, at, sizeof value);
    return value;
}

// Stores `value` there and gives the value it replaces; 0 when out of range.
template <class T>
T ExchangeExtra(Window *w, int index, T value) {
    unsigned char *at = ExtraBytes(w, index, sizeof(T));
    T old{};
    if (at == nullptr) return old;
    std::memcpy(&old, at, sizeof old);
    std::memcpy(at, &value, sizeof value);
    return old;
}

}  // namespace

extern "C" {

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
    if (!IsWindow(window)) return 0;
    return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return BOOL(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    if (index >= 0) return ReadExtra<LONG_PTR>(w, index);
    switch (index) {
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_ID: return w->id;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_USERDATA: return w->userData;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    if (index >= 0) return ExchangeExtra<LONG_PTR>(w, index, value);
    LONG_PTR old = GetWindowLongPtrA(window, index);
    switch (index) {
    case GWL_STYLE: w->style = DWORD(value); MarkNonClientDirty(w); break;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); MarkNonClientDirty(w); break;
    case GWLP_ID: w->id = value; break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_HWNDPARENT:
        if (IsTopLevel(w)) w->owner = reinterpret_cast<HWND>(value);
        break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
    return old;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    if (index >= 0) {
        Window *w = ValidWindow(window);
        return w != nullptr ? ReadExtra<LONG>(w, index) : 0;
    }
    return LONG(GetWindowLongPtrA(window, index));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    if (index >= 0) {
        Window *w = ValidWindow(window);
        return w != nullptr ? ExchangeExtra<LONG>(w, index, value) : 0;
    }
    return LONG(SetWindowLongPtrA(window, index, value));
}

}  // extern "C"
