// The window core's side of the display: telling the back-end what became
// of a top-level window (through a narrow view of it), and applying what
// the desktop did to one.  Window-manager policy lives here, not in the
// back-ends.
#pragma once

#include "display/backend.h"

namespace w32 {

struct Window;
struct Surface;

TopLevelView ViewOf(const Window *w);

void TellDisplayCreated(Window *w);
void TellDisplayDestroyed(Window *w);
void TellDisplayShown(Window *w, bool shown);
void TellDisplayMoved(Window *w);
void TellDisplayRaised(Window *w);
void TellDisplayCaption(Window *w);
void TellDisplayPresent(Window *w);

// Applies a move, resize, minimise, maximise, restore, activation or
// exposure that the desktop reports.
void ApplyDesktopEvent(const InputEvent &e);

// Every visible top-level window onto the virtual screen, in the layer's
// pixels.
const Surface &ComposeVirtualScreen();
// The same at the display's scale, as the screen shows it: snapshots.
const Surface &ComposeShownScreen();

}  // namespace w32
