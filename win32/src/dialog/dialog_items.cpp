// Reaching a dialog's controls by identifier, and dialog units.
#include <cstdio>
#include <cstdlib>

#include "core/window.h"
#include "dialog/dialog.h"
#include "gdi/font.h"

using namespace w32;

namespace {

// Finds a control among a dialog's direct children by identifier, then reads it, changes it or
// sends it a message. The helpers that take an identifier share a lookup that reports a dead
// dialog handle, and they return zero or FALSE when there is no control. Integers travel as the
// control's text. Dialog units are turned into pixels with the base units kept in the dialog's
// state.
HWND Item(HWND dialog, int id) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return GetDlgItem(dialog, id);
}

}  // namespace

namespace w32 {

int ScaleDialogUnits(int units, int base, int divisor) {
    // The product is widened so that it cannot overflow. Division drops the fraction, so negative
    // values are mirrored to round alike: 5 units at base 6 over 4 are 7.5 and give 8, and -5
    // gives -8.
    long long v = static_cast<long long>(units) * base;
    return int(v >= 0 ? (v + divisor / 2) / divisor : -((-v + divisor / 2) / divisor));
}

}  // namespace w32

extern "C" {

int WINAPI GetDlgCtrlID(HWND window) {
    Window *w = ValidWindow(window);
    if (w == nullptr || w->parent == nullptr) return 0;
    return int(w->id);
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window *d = ValidWindow(dialog);
    if (d == nullptr) return nullptr;
    // Only direct children are searched, and of several with the same identifier the first in the
    // list is returned.
    for (HWND c : d->children) {
        Window *cw = WindowFromHandle(c);
        // Identifiers are 16 bits in templates: -1 and 0xFFFF are the same.
        if (LOWORD(cw->id) == LOWORD(id)) return c;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND h = Item(dialog, id);
    return h != nullptr && SetWindowTextA(h, text);
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    // Emptied first so that the caller has a valid string even when the control is not found.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    HWND h = Item(dialog, id);
    if (h == nullptr) return 0;
    return UINT(GetWindowTextA(h, buffer, size));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Enough for the longest result, -2147483648, which takes 11 characters and the terminator.
    char text[16];
    if (isSigned)
        snprintf(text, sizeof text, "%d", int(value));
    else
        snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
    // Stays FALSE on every early return, which is how a caller tells a failure from a field that
    // really holds 0.
    if (translated != nullptr) *translated = FALSE;
    char text[64];
    if (Item(dialog, id) == nullptr) return 0;
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char *p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        if (*p == '-' && !isSigned) return 0;
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + unsigned(*p - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ') ++p;
    if (*p != '\0') return 0;
    // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is not,
    // unless the caller asked for an unsigned value.
    if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated != nullptr) *translated = TRUE;
    return negative ? UINT(-static_cast<long long>(v)) : UINT(v);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = Item(dialog, id);
    return h ? SendMessageA(h, message, wParam, lParam) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND h = Item(dialog, id);
    if (h == nullptr) return FALSE;
    SendMessageA(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    HWND h = Item(dialog, id);
    return h ? UINT(SendMessageA(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    DialogState *s = DialogStateOf(dialog);
    if (s == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    int bx = int(s->baseUnits.cx), by = int(s->baseUnits.cy);
    // Each edge is scaled by itself, so rectangles that touch in dialog units still touch in
    // pixels.
    rect->left = ScaleDialogUnits(rect->left, bx, 4);
    rect->right = ScaleDialogUnits(rect->right, bx, 4);
    rect->top = ScaleDialogUnits(rect->top, by, 8);
    rect->bottom = ScaleDialogUnits(rect->bottom, by, 8);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    SIZE base = FontBaseUnits(nullptr);
    return MAKELONG(base.cx, base.cy);
}

}  // extern "C"
