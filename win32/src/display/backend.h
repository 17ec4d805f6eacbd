// The display back-end: the one place that knows how top-level windows
// reach a screen.  A back-end is a struct of operations with a private
// data pointer.  It sees a top-level window only through a narrow view
// (TopLevelView) and reports what the desktop did to one as an input
// event; the window core alone decides what follows.  The headless
// back-end keeps a virtual screen for snapshots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace w32 {

struct Surface;

// What a back-end sees of a top-level window.
struct TopLevelView {
    HWND handle = nullptr;
    HWND owner = nullptr;
    RECT rect{};              // on the screen
    const char *caption = ""; // UTF-8
    DWORD style = 0;          // WS_VISIBLE, WS_MINIMIZE, WS_MAXIMIZE, WS_CAPTION, ...
    DWORD exStyle = 0;        // WS_EX_DLGMODALFRAME, ...
    bool popupMenu = false;   // a drop-down or window menu
    int frame = 0;            // border thickness on every side
    int captionHeight = 0;    // below the top border
    RECT dragArea{};          // window coordinates: the caption that moves the window when dragged
    const Surface *surface = nullptr;  // the whole window, non-client area included
    void *native = nullptr;   // what the back-end returned from windowCreated
};

// Input as a display delivers it, before the layer turns it into messages,
// and what the desktop did to a window.
struct InputEvent {
    enum Kind {
        Key, Char, MouseMove, MouseDown, MouseUp, Wheel,
        Close,      // the desktop's close button
        Moved,      // the user moved or sized the window to `rect`
        Minimized, Maximized,
        Restored,   // `maximized`: the desktop brought it back maximised
        Activated,  // the desktop gave the window the focus
        Exposed,    // the desktop needs the window's pixels again
    } kind = Key;
    UINT vk = 0;            // Key: virtual-key code
    bool down = false;      // Key: pressed or released
    unsigned char byte = 0; // Char: one byte of UTF-8 text
    POINT pt{};             // mouse: screen coordinates
    int button = 0;         // 0 left, 1 right, 2 middle
    int wheel = 0;          // Wheel: WHEEL_DELTA multiples
    HWND window = nullptr;  // the desktop events: the window concerned
    RECT rect{};            // Moved, Maximized, Restored: where the desktop has it
    bool maximized = false; // Restored
};

inline bool IsDesktopEvent(const InputEvent &e) {
    return e.kind >= InputEvent::Moved;
}

// A back-end fills its table by name.  pumpEvents and screenSize are
// required; any other operation it lacks stays null, and the core does
// nothing for it (or what its comment says).
struct DisplayBackend {
    const char *name = nullptr;
    void *data = nullptr;
    // Returns the back-end's own record of the window, handed back in
    // every later view of it (null: the window is never seen).
    void *(*windowCreated)(void *data, const TopLevelView &w) = nullptr;
    void (*windowDestroyed)(void *data, const TopLevelView &w) = nullptr;
    void (*windowShown)(void *data, const TopLevelView &w, bool shown) = nullptr;
    void (*windowMoved)(void *data, const TopLevelView &w) = nullptr;   // rect or size changed
    void (*windowRaised)(void *data, const TopLevelView &w) = nullptr;  // activated / z-order
    void (*captionChanged)(void *data, const TopLevelView &w) = nullptr;
    // The surface changed; null for a display that shows nothing until a
    // snapshot is taken.
    void (*present)(void *data, const TopLevelView &w) = nullptr;
    // Appends pending input; waits up to `timeoutMs` (-1: forever) for
    // some when `wait` is set.  Returns false when the display is gone.
    bool (*pumpEvents)(void *data, std::vector<InputEvent> *out, bool wait, int timeoutMs) = nullptr;
    void (*beep)(void *data) = nullptr;
    // The desktop's clipboard, as UTF-8 text; null where the display has
    // none, and the layer keeps a clipboard of its own.
    void (*setClipboardText)(void *data, const char *text) = nullptr;
    bool (*getClipboardText)(void *data, std::string *text) = nullptr;
    SIZE (*screenSize)(void *data) = nullptr;  // in the layer's pixels
    // Screen pixels per layer pixel each way (1..kLargestScale): a dense
    // screen shows every window enlarged, while the program still sees
    // 96 dots per inch and its own pixels; null: 1.
    int (*scale)(void *data) = nullptr;
};

// The back-ends this layer knows, in the order they are tried when
// W32_BACKEND names none.
struct BackendEntry {
    const char *name;
    bool (*available)();           // could it work here?
    // Null, with the reason in `why`, when it could not start after all.
    DisplayBackend *(*create)(std::string *why);
};

// The back-end in use, chosen on first use from W32_BACKEND and the
// environment.
DisplayBackend &Display();

// The clipboard that edit controls cut, copy and paste with.
void SetClipboardText(const std::string &text);
std::string GetClipboardText();

// The size of the screen that windows are placed on.
SIZE ScreenSize();
// The chosen display's scale.
int DisplayScale();
// The whole number 1..kLargestScale that `text` is, or 0 when it is none
// (null, empty, not a number, out of range).
int ScaleFromText(const char *text);
// The scale W32_SCALE asks for (1..kLargestScale), or 0 when it is unset;
// a value outside that range is reported once and ignored.
int ScaleAsked();

// Composes the given windows, back first, onto a virtual screen of that
// size, as a user would see them: the snapshots of scripts and tests.
// At a `scale` above 1 the screen is that many times larger and shows
// the windows' scaled surfaces.
const Surface &ComposeHeadlessScreen(const std::vector<TopLevelView> &backToFront, SIZE size, int scale = 1);

}  // namespace w32
