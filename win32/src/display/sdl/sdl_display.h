// The SDL display: every top-level window of the layer is a desktop window
// of its own.  Captioned windows are decorated by the window manager and
// show the part of their surface below the caption (menu bar and client
// area); windows without a caption are borderless and show all of it.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/backend.h"

namespace w32::sdl {

struct GeometryRequest {
    SDL_Point value;
    Uint64 madeAt;  // SDL ticks
};

// The back-end's record of a top-level window: its desktop window and the
// last view of it the layer gave.
struct NativeWindow {
    SDL_Window *window = nullptr;
    TopLevelView view;       // surface and native not kept: they come with each call
    bool decorated = false;
    // Geometry this program asked for and whose echo from the desktop has
    // not arrived yet; anything else that arrives came from the user.
    std::deque<GeometryRequest> requestedSizes;
    std::deque<GeometryRequest> requestedPositions;
    // The caption the compositor drags for the layer's own frame: when its
    // last press began a drag, and where; and whether the press now coming
    // is the second of a double-click, which the layer gets instead.
    Uint64 lastDragPress = 0;
    POINT lastDragAt{0, 0};
    bool captionDoubleClick = false;
    bool doubleClickRelease = false;
};

struct DisplayState {
    std::unordered_map<Uint32, NativeWindow *> byId;
    POINT lastMouse{0, 0};  // screen coordinates of the layer
    // Desktop pixels per layer pixel: desktop windows, their geometry and
    // the mouse are the layer's times this.
    int scale = 1;
    bool wayland = false;  // SDL drives a Wayland compositor
    // On Wayland: the compositor draws no frames, and the layer's own
    // non-client area is shown, moved and sized through SDL's hit test.
    bool ownFrames = false;
};

// What the Wayland compositor that WAYLAND_DISPLAY names offers.
struct WaylandOffer {
    bool reached = false;       // it answered
    bool seat = false;          // a seat (keyboard, pointer) to give windows input
    bool serverFrames = false;  // xdg-decoration: it draws the windows' frames
};
WaylandOffer AskWayland();

DisplayState &State();

// Desktop pixels to the layer's, rounding down (also below zero).
inline int ToLayer(int desktop) {
    const int n = State().scale;
    return desktop >= 0 ? desktop / n : -((-desktop + n - 1) / n);
}
inline int ToDesktop(int layer) { return layer * State().scale; }

NativeWindow *NativeOf(const TopLevelView &w);
NativeWindow *NativeById(Uint32 id);

// The part of the window's surface that the desktop window shows, in
// window coordinates.
RECT ShownPart(const NativeWindow &n);
// Where that part's top-left corner is on the screen.
POINT ShownOrigin(const NativeWindow &n);

void RememberRequest(std::deque<GeometryRequest> &requests, SDL_Point value);
// True when `value` answers one of the requests (which it then retires,
// with every older one).
bool IsEchoOfRequest(std::deque<GeometryRequest> &requests, SDL_Point value);

// Backend operations.
void *WindowCreated(void *data, const TopLevelView &w);
void WindowDestroyed(void *data, const TopLevelView &w);
void WindowShown(void *data, const TopLevelView &w, bool shown);
void WindowMoved(void *data, const TopLevelView &w);
void WindowRaised(void *data, const TopLevelView &w);
void CaptionChanged(void *data, const TopLevelView &w);
void Present(void *data, const TopLevelView &w);
bool PumpEvents(void *data, std::vector<InputEvent> *out, bool wait, int timeoutMs);
// The size of the desktop the windows are placed on, in the layer's pixels.
SIZE ScreenSize(void *data);
int Scale(void *data);
// The scale the desktop asks for: W32_SCALE, else (on X11) GDK_SCALE, the
// Xft.dpi resource or the screen's density (RandR's, else the X
// screen's), 2 from 168 dots per inch.
int ChooseScale();

// An owned window with a dialog's modal frame: what DialogBox and
// MessageBox show.
bool IsModalDialog(const TopLevelView &w);
// The folder of the running program, with its final '/'.
std::string ProgramFolder();
// On Wayland the compositor finds a window's name and icon through its app
// id, the id of the program's desktop entry: SDL is given it before it
// starts (SDL_VIDEO_WAYLAND_WMCLASS, unless set already).
void ChooseAppId();

// On X11: the program's icon, and a modal dialog's type, state and
// functions, set before the window is first shown.
void SetWindowManagerHints(SDL_Window *window, const TopLevelView &w);

// On X11: shows or hides a drop-down menu without moving the input focus
// to it; false elsewhere, where SDL's own calls do.
bool ShowPopupWithoutFocus(SDL_Window *window);
bool HidePopupWithoutFocus(SDL_Window *window);

// The Win32 virtual-key code of a key, or 0 when it has none.
UINT VirtualKeyOf(const SDL_Keysym &key);

}  // namespace w32::sdl
