// What the controls share: their state behind the window, the parent's
// notifications and colours, fonts, frames and text.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "core/window.h"

namespace w32 {

// Every control class keeps a pointer to its state in its first extra bytes.
constexpr int kControlExtraBytes = int(sizeof(void *));

// GetWindowLongPtrA(control, 0), read in place: every message to a
// control begins here.
template <class State>
State *StateOf(HWND control) {
    const Window *w = WindowFromHandle(control);
    if (w == nullptr || w->extra.size() < sizeof(State *)) return nullptr;
    State *s;
    std::memcpy(&s, w->extra.data(), sizeof s);
    return s;
}

// Creates the state at WM_NCCREATE and deletes it at WM_NCDESTROY; the
// state of other messages, or null.
template <class State>
State *TrackState(HWND control, UINT message) {
    if (message == WM_NCCREATE) {
        delete StateOf<State>(control);
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(new State));
    }
    State *s = StateOf<State>(control);
    if (message == WM_NCDESTROY) {
        delete s;
        SetWindowLongPtrA(control, 0, 0);
        return nullptr;
    }
    return s;
}

// WM_COMMAND with the control's identifier and `code` to its parent.
void NotifyParent(HWND control, WORD code);

// Tells the parent that the control took the focus (the dialog manager
// moves the default button's frame).
void ReportFocus(HWND control);

// The brush the parent answers WM_CTLCOLOR* with, after it has set the
// DC's colours.
HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage);

// The font set with WM_SETFONT, or the System font when none was.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);

// An edit field's face over its client area, as Win32 paints it: the
// parent's brush for WM_CTLCOLOREDIT, or for WM_CTLCOLORSTATIC when the
// field is read-only or disabled; then the field's font, and grey text
// when it is disabled.  Returns the font to select back.
HGDIOBJ PaintEditFace(HWND edit, HDC dc, HFONT font);

// The window's text.
std::string TextOf(HWND control);

// True when the window's class is `name` (compared without case).
bool HasClass(HWND window, const char *name);

// ---- drawing ----------------------------------------------------------------------
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, int colorIndex);
// A dotted focus rectangle.
void DrawFocusFrame(HDC dc, RECT r);

// ---- the scroll bar inside a control ---------------------------------------------
// A list box and a multi-line field draw their vertical scroll bar inside
// the client area, along its right edge.
struct ScrollBarParts {
    RECT up, down, track, thumb;
};
int ScrollBarWidth();
// The parts for `rows` of `count` lines shown from line `top`; `maxTop`:
// the last top there is.
ScrollBarParts ScrollBarOf(HWND control, int count, int rows, int top, int maxTop);
// Greyed arrows when there is nothing to scroll; the thumb where there is.
void PaintScrollBar(HDC dc, const ScrollBarParts &bar, bool arrowsEnabled, bool thumbShown);
// The SB_ code a click at `pt` asks for: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP,
// SB_PAGEDOWN, or SB_THUMBTRACK on the thumb.
int ScrollBarHit(const ScrollBarParts &bar, POINT pt);
// The top a thumb dragged to `y` shows, `dragOffset` below the thumb's
// top; -1 when the thumb fills the track.
int DraggedTop(const ScrollBarParts &bar, int y, int dragOffset, int maxTop);

}  // namespace w32
