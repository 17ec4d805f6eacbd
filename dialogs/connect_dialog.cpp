/*
 * connect_dialog.cpp - the Connect dialog.
 *
 * Proposes the server named by the profile's "IP" key.  OK closes any
 * open connection, connects, and runs the Database Selection dialog from
 * here; the dialog ends only when the connection is still open after it.
 */
#include <windows.h>

#include "connection_state.h"
#include "dialog_ids.h"
#include "dialogs.h"
#include "server_profile.h"
#include "wkorvo32.h"

static BOOL OnConnectInit(HWND dialog)
{
    char server[IP_BUFFER_SIZE];

    ReadServerSetting(KEY_IP, server, IP_BUFFER_SIZE);
    SetDlgItemTextA(dialog, CTL_SERVER_NAME, server);
    return TRUE;
}

static void OnConnectOk(HWND dialog)
{
    char server[NAME_BUFFER_SIZE];
    int count;

    count = (int)GetDlgItemTextA(dialog, CTL_SERVER_NAME, server, NAME_BUFFER_SIZE);
    if (count <= 0) {
        MessageBoxA(dialog, "Connection must be entered", "Error in Dialog", MB_OK);
        return;
    }

    if (ConnectionState.connected != 0) {
        CloseServer(ConnectionState.connection);
        ConnectionState.connected = 0;
    }

    ConnectionState.connection = ConnectServer(server);
    if (ConnectionState.connection < 0) {
        ReportLibraryError(dialog);
        return;
    }
    ConnectionState.connected = 1;

    DialogBoxParamA(appInstance, "DATABASE_SELECT", dialog, DatabaseDialogProc, 0);

    /* Still connected: a database was chosen, or the listing failed. */
    if (ConnectionState.connected != 0)
        EndDialog(dialog, 1);
}

INT_PTR CALLBACK ConnectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnConnectInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnConnectOk(dialog);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    return 0;
}
