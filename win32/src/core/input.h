// Keyboard and mouse: input events become messages; focus, activation,
// capture and key state.
#pragma once

#include <windows.h>

#include "display/backend.h"

namespace w32 {

// Turns one input event into the message Windows would deliver for it,
// with the side effects of retrieval (key state, click activation).
// False when the event produces no message.
bool ConvertInput(const InputEvent &event, MSG *msg);

// The character TranslateMessage makes of a key-down message, or -1.
int CharOfKeyMessage(const MSG &msg);

// True when the Alt key just released was pressed and released alone.
bool AltReleasedAlone();

void ResetInput();

}  // namespace w32
