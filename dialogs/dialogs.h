/* The connection dialogs' procedures. */
#ifndef DIALOGS_H
#define DIALOGS_H

#include <windows.h>

/* All three match DLGPROC, so a dialog call can take them; TablesDialogProc ends with 1 on OK and
   Cancel alike. */
INT_PTR CALLBACK ConnectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DatabaseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TablesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
