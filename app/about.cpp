/*
 * about.cpp - the About box.
 *
 * OK, Enter, Escape and the close box all end it with the result 1; it
 * changes nothing.  The focus starts on OK, its only tab stop.
 */
#include <windows.h>

#include "app.h"

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
