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
#include "wkorvo32.h"

static void ExitCommand(HWND window)
{
    if (ConnectionState.connected != 0)
        CloseServer(ConnectionState.connection);
    DestroyWindow(window);
}

LRESULT DispatchCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case CMD_EXIT:
        ExitCommand(window);
        return 0;
    case CMD_ABOUT:
    case CMD_CONNECT:
    case CMD_SETUP:
    case CMD_TABLE:
    case CMD_README:
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}
