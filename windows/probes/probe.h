/* What the probes share: a top-level window whose timer runs one step at
 * a time, with the input of a step (keybd_event, mouse_event) handled
 * before the next one starts, and the facts printed one a line as
 * "name: value".  The same source builds with MinGW, to run under Wine,
 * and on our layer. */
#ifndef PROBE_H
#define PROBE_H

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

typedef void (*ProbeStep)(void);

static HWND probeWindow;
static const ProbeStep *probeSteps;
static int probeNext;
/* The notifications and messages a probe records since it last printed them. */
static char probeSeen[4096];

static inline void Fact(const char *name, const char *format, ...)
{
    va_list args;
    printf("%s: ", name);
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

static inline void Saw(const char *format, ...)
{
    char item[128];
    va_list args;
    va_start(args, format);
    vsnprintf(item, sizeof item, format, args);
    va_end(args);
    if (strlen(probeSeen) + strlen(item) + 2 >= sizeof probeSeen) return;
    if (probeSeen[0]) strcat(probeSeen, " ");
    strcat(probeSeen, item);
}

/* Prints what was seen since the last time, "-" for nothing, and forgets it. */
static inline void FactSeen(const char *name)
{
    Fact(name, "%s", probeSeen[0] ? probeSeen : "-");
    probeSeen[0] = '\0';
}

static inline void Press(BYTE vk)
{
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

static inline void PressWith(BYTE modifier, BYTE vk)
{
    keybd_event(modifier, 0, 0, 0);
    Press(vk);
    keybd_event(modifier, 0, KEYEVENTF_KEYUP, 0);
}

/* Letters, digits, '_' and ' ' as their keys. */
static inline void TypeKeys(const char *text)
{
    for (; *text; ++text) {
        char c = *text;
        if (c >= 'a' && c <= 'z') Press((BYTE)(c - 'a' + 'A'));
        else if (c >= 'A' && c <= 'Z') PressWith(VK_SHIFT, (BYTE)c);
        else if (c >= '0' && c <= '9') Press((BYTE)c);
        else if (c == ' ') Press(VK_SPACE);
    }
}

static inline void ClickScreen(int x, int y, int times)
{
    int i;
    SetCursorPos(x, y);
    for (i = 0; i < times; ++i) {
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }
}

/* A click at a point of a window's client area. */
static inline void ClickClient(HWND window, int x, int y, int times)
{
    POINT p;
    p.x = x;
    p.y = y;
    ClientToScreen(window, &p);
    ClickScreen(p.x, p.y, times);
}

static inline void WindowText(HWND window, char *text, int size)
{
    text[0] = '\0';
    GetWindowTextA(window, text, size);
}

#define PROBE_TIMER 77

static LRESULT CALLBACK ProbeOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* The probe's window procedure; the probe's own handles the rest first. */
static LRESULT CALLBACK ProbeFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == PROBE_TIMER) {
        ProbeStep step = probeSteps[probeNext];
        if (step == NULL) {
            KillTimer(window, PROBE_TIMER);
            DestroyWindow(window);
            return 0;
        }
        ++probeNext;
        step();
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return ProbeOwnProc(window, message, wParam, lParam);
}

/* Runs the steps, one each `interval` milliseconds, in a window of the
 * class "Probe" with the menu `menu` (or none). */
static int RunProbe(HINSTANCE instance, const char *title, HMENU menu, const ProbeStep *steps, void (*create)(HWND))
{
    WNDCLASSA wc;
    MSG msg;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ProbeFrameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Probe";
    RegisterClassA(&wc);
    probeSteps = steps;
    probeWindow = CreateWindowExA(0, "Probe", title, WS_OVERLAPPEDWINDOW, 20, 20, 500, 360, NULL, menu, instance, NULL);
    if (create) create(probeWindow);
    ShowWindow(probeWindow, SW_SHOWNORMAL);
    UpdateWindow(probeWindow);
    SetForegroundWindow(probeWindow);
    SetTimer(probeWindow, PROBE_TIMER, 150, NULL);
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

#endif
