/*
 * commands.cpp - the six menu commands of the main window.
 *
 * The command is the whole wParam: only 100 to 105 exactly select one,
 * so a WM_COMMAND whose low word matches but whose high word does not
 * goes to the default handling.
 */
#include <windows.h>

#include "app.h"
#include "app_ids.h"
#include "connection_state.h"
#include "dialogs.h"
#include "schema_sheet.h"
#include "server_profile.h"
#include "wkorvo32.h"

static void ExitCommand(HWND window)
{
    if (ConnectionState.connected != 0)
        CloseServer(ConnectionState.connection);
    DestroyWindow(window);
}

static void TableCommand(HWND window)
{
    DialogBoxParamA(appInstance, "TABLES_DIALOG", window, TablesDialogProc, 0);
    if (ConnectionState.tableName[0] == '\0')
        return;
    DrawSchemaSheet(window);
}

/* Opens readme.wri from the program's own folder, wherever the program
   was started from; with no usable module path, from the current one. */
static void DisplayReadme(void)
{
    char path[MAX_PATH];
    char command[MAX_PATH + 32];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    int folder = 0;
    DWORD i;

    if (length > 0 && length < sizeof path) {
        for (i = 0; i < length; i++)
            if (path[i] == '\\' || path[i] == '/')
                folder = (int)i + 1;
    }
    path[folder] = '\0';
    if (folder == 0 || wsprintfA(command, "write \"%sreadme.wri\"", path) <= 0)
        lstrcpyA(command, "write readme.wri");
    WinExec(command, SW_SHOW);
}

LRESULT DispatchCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case CMD_EXIT:
        ExitCommand(window);
        return 0;
    case CMD_CONNECT:
        DialogBoxParamA(appInstance, "DATABASE_CONNECT", window, ConnectDialogProc, 0);
        return 0;
    case CMD_SETUP:
        DialogBoxParamA(appInstance, "SETUP_DIALOG", window, SetupDialogProc, 0);
        return 0;
    case CMD_TABLE:
        TableCommand(window);
        return 0;
    case CMD_README:
        DisplayReadme();
        return 0;
    case CMD_ABOUT:
        DialogBoxParamA(appInstance, "AboutBox", window, AboutDialogProc, 0);
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}
