/*
 * main.cpp - start-up, the main window's class and its procedure.
 *
 * WinMain answers --help and --version (information.cpp) without a
 * window; otherwise it registers "GenericWClass", creates and shows the main window
 * and runs the message loop until the quit message.  The main window
 * paints nothing of its own: the schema sheet is drawn onto it by the
 * Table command, and a repaint shows the white class background.
 */
#include <windows.h>

#include "app.h"
#include "connection_state.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    MSG message;

    if (AnswerInformationRequest(commandLine))
        return 0;
    if (previous == NULL) {
        if (!RegisterMainClass(instance))
            return 0;
    }
    if (!CreateMainWindow(instance, showCommand))
        return 0;

    while (GetMessageA(&message, NULL, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}

BOOL RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSA windowClass;

    windowClass.style = 0;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = "GenericMenu";
    windowClass.lpszClassName = "GenericWClass";
    return (BOOL)(DWORD)RegisterClassA(&windowClass);
}

BOOL CreateMainWindow(HINSTANCE instance, int showCommand)
{
    HWND window;

    appInstance = instance;
    window = CreateWindowExA(0, "GenericWClass", "Windows Korvo Schema Viewer", WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);
    if (window == NULL)
        return FALSE;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return TRUE;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return DispatchCommand(window, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
