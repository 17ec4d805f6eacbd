// The display back-end: the one place that knows how top-level windows
// reach a screen.  A back-end is a struct of operations with a private
// data pointer; the headless one keeps a virtual screen for snapshots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace w32 {

struct Window;

// Input as a display delivers it, before the layer turns it into messages.
struct InputEvent {
    enum Kind { Key, Char, MouseMove, MouseDown, MouseUp, Wheel, Close } kind = Key;
    UINT vk = 0;            // Key: virtual-key code
    bool down = false;      // Key: pressed or released
    unsigned char byte = 0; // Char: one byte of UTF-8 text
    POINT pt{};             // mouse: screen coordinates
    int button = 0;         // 0 left, 1 right, 2 middle
    int wheel = 0;          // Wheel: WHEEL_DELTA multiples
    HWND window = nullptr;  // Close: the window whose close button was used
};

struct DisplayBackend {
    const char *name;
    void *data;
    void (*windowCreated)(void *data, Window *w);
    void (*windowDestroyed)(void *data, Window *w);
    void (*windowShown)(void *data, Window *w, bool shown);
    void (*windowMoved)(void *data, Window *w);     // rect or size changed
    void (*windowRaised)(void *data, Window *w);    // activated / z-order
    void (*captionChanged)(void *data, Window *w);
    void (*present)(void *data, Window *w);         // the surface changed
    // Appends pending input; waits up to `timeoutMs` (-1: forever) for
    // some when `wait` is set.  Returns false when the display is gone.
    bool (*pumpEvents)(void *data, std::vector<InputEvent> *out, bool wait, int timeoutMs);
    void (*beep)(void *data);
    // The desktop's clipboard, as UTF-8 text; null where the display has
    // none, and the layer keeps a clipboard of its own.
    void (*setClipboardText)(void *data, const char *text);
    bool (*getClipboardText)(void *data, std::string *text);
};

// The back-end in use, chosen on first use from W32_BACKEND and the
// environment.
DisplayBackend &Display();

// The clipboard that edit controls cut, copy and paste with.
void SetClipboardText(const std::string &text);
std::string GetClipboardText();

// The size of the screen that windows are placed on.
SIZE ScreenSize();

// Headless only: composes every visible top-level window onto the
// virtual screen, as a user would see it.
struct Surface;
const Surface &ComposeVirtualScreen();

}  // namespace w32
