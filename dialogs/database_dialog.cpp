/*
 * database_dialog.cpp - the Database Selection dialog.
 *
 * Lists the server's databases sorted, and makes the chosen or typed one
 * current.  Cancel closes the connection the Connect dialog just opened.
 */
#include <windows.h>

#include "connection_state.h"
#include "dialog_ids.h"
#include "dialogs.h"
#include "wkorvo32.h"

static BOOL OnDatabaseInit(HWND dialog)
{
    ResultHandle result;
    Row row;

    result = ListDatabases(ConnectionState.connection);
    if (result == NULL) {
        ReportLibraryError(dialog);
        EndDialog(dialog, 1);
        return FALSE;
    }
    while ((row = FetchRow(result)) != NULL)
        SendDlgItemMessageA(dialog, CTL_DATABASE_LIST, CB_ADDSTRING, 0, (LPARAM)row[0]);
    SendDlgItemMessageA(dialog, CTL_DATABASE_LIST, CB_SETCURSEL, 0, 0);
    FreeResult(result);
    /* A listing cut short keeps the names it gave, and the dialog stays. */
    ReportListingFailure(dialog);
    return TRUE;
}

static void OnDatabaseOk(HWND dialog)
{
    int count;

    count = (int)GetDlgItemTextA(dialog, CTL_DATABASE_LIST, ConnectionState.databaseName, NAME_BUFFER_SIZE);
    if (count <= 0) {
        MessageBoxA(NULL, "No Database Selected", "Error in Dialog", MB_OK);
        return;
    }
    if (SelectDatabase(ConnectionState.connection, ConnectionState.databaseName) < 0) {
        ReportLibraryError(dialog);
        return;
    }
    EndDialog(dialog, 1);
}

static void OnDatabaseCancel(HWND dialog)
{
    CloseServer(ConnectionState.connection);
    ConnectionState.connected = 0;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK DatabaseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnDatabaseInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnDatabaseOk(dialog);
            return 1;
        case IDCANCEL:
            OnDatabaseCancel(dialog);
            return 1;
        }
        return 0;
    }
    return 0;
}
