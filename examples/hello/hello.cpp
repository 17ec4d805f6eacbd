/*
 * hello.cpp - the smallest Win32 program with a menu: File > Greet draws a
 * greeting, File > Quit ends it.  It builds unchanged on Windows.
 */
#include <windows.h>
#include <string.h>

#include "hello_ids.h"

// WinMain registers the window class, creates the one window and pumps messages to HelloProc,
// which draws on IDM_GREET and destroys the window on IDM_QUIT. Destruction posts the quit message
// that ends the loop, and the code it carries becomes the program's exit code.
static void Greet(HWND window)
{
    HDC dc = GetDC(window);
    RECT r = {10, 10, 300, 40};
    DrawTextA(dc, "Hello from Win32", -1, &r, DT_LEFT | DT_TOP);
    ReleaseDC(window, dc);
}

static LRESULT CALLBACK HelloProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_GREET) {
            Greet(window);
            return 0;
        }
        if (LOWORD(wParam) == IDM_QUIT) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_DESTROY:
        // The 7 travels in WM_QUIT's wParam, so WinMain returns 7 after a normal close and 1 when
        // set-up fails.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    WNDCLASSA wc;
    MSG msg;
    HWND window;

    (void)previous;
    (void)commandLine;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = HelloProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // System colour indices start at 0, so the + 1 keeps a class brush from reading as null.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszMenuName = "HelloMenu";
    wc.lpszClassName = "HelloClass";
    if (!RegisterClassA(&wc))
        return 1;
    window = CreateWindowExA(0, "HelloClass", "Hello", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 200,
                             NULL, NULL, instance, NULL);
    if (window == NULL)
        return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // GetMessageA gives 0 for WM_QUIT and -1 on an error; the test for > 0 ends the loop on both.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
