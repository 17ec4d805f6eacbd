// A small Win32 program that reports on stdout what reaches its window:
// characters (as hex bytes), the close command and sizes.  Its class
// background is green, so that what the layer erases is told apart from
// anything else on the screen.
#include <windows.h>

#include <stdio.h>
#include <string.h>

static LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        printf("char %02x\n", (unsigned)(wParam & 0xFF));
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) printf("syscommand close\n");
        break;
    case WM_CLOSE:
        printf("close\n");
        break;
    case WM_SIZE:
        printf("size %d %d\n", (int)LOWORD(lParam), (int)HIWORD(lParam));
        break;
    case WM_DESTROY:
        PostQuitMessage(5);
        return 0;
    }
    fflush(stdout);
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    WNDCLASSA wc;
    MSG msg;
    HWND window;

    memset(&wc, 0, sizeof wc);
    (void)previous;
    (void)commandLine;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(RGB(0, 128, 0));
    wc.lpszClassName = "ProbeClass";
    if (!RegisterClassA(&wc)) return 1;
    window = CreateWindowExA(0, "ProbeClass", "SDL Probe", WS_OVERLAPPEDWINDOW, 100, 80, 300, 200, NULL, NULL,
                             instance, NULL);
    if (window == NULL) return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
