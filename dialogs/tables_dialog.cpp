/*
 * tables_dialog.cpp - the Table Selection dialog.
 *
 * Its only output is ConnectionState.tableName: emptied first thing, and
 * set only by OK with a name in the field.
 */
#include <windows.h>

#include "connection_state.h"
#include "dialog_ids.h"
#include "dialogs.h"
#include "wkorvo32.h"

static BOOL OnTablesInit(HWND dialog)
{
    ResultHandle result;
    Row row;
    HWND list;

    ConnectionState.tableName[0] = '\0';
    if (ConnectionState.connected == 0) {
        MessageBoxA(NULL, "Must Select a server first", "Error in Dialog", MB_OK);
        EndDialog(dialog, 1);
        return FALSE;
    }
    result = ListTables(ConnectionState.connection);
    if (result == NULL) {
        ReportLibraryError(dialog);
        EndDialog(dialog, 1);
        return FALSE;
    }
    /* The list's handle once: a listing can bring hundreds of thousands of names. */
    list = GetDlgItem(dialog, CTL_TABLE_LIST);
    while ((row = FetchRow(result)) != NULL)
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)row[0]);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    FreeResult(result);
    /* A listing cut short keeps the names it gave, and the dialog stays. */
    ReportListingFailure(dialog);
    return TRUE;
}

static void OnTablesOk(HWND dialog)
{
    int count;

    count = (int)GetDlgItemTextA(dialog, CTL_TABLE_LIST, ConnectionState.tableName, NAME_BUFFER_SIZE);
    if (count <= 0) {
        MessageBoxA(NULL, "No Table Selected", "Error in Dialog", MB_OK);
        return;
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK TablesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnTablesInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnTablesOk(dialog);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    return 0;
}
