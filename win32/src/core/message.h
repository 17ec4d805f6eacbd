// The thread's message queue: posted messages, input, paints and timers,
// and the idle point at which automation feeds new input.
#pragma once

#include <windows.h>

#include <functional>

#include "display/backend.h"

namespace w32 {

// Input sources that run when the program waits for input and nothing
// else is pending.  Returns false when it has nothing more to give.
struct IdleFeeder {
    // Called at each idle point; may queue input events or run checks.
    // Returns false when the source is used up.
    std::function<bool()> feed;
    // Called once the source is used up and the program waits again.
    std::function<void()> exhausted;
};
void SetIdleFeeder(IdleFeeder feeder);
void ClearIdleFeeder();
bool HasIdleFeeder();

// Queues input as if a display had delivered it.
void QueueInput(const InputEvent &event);

// Gets the next message like GetMessageA/PeekMessageA (all windows, all
// messages), for the layer's own modal loops.
bool NextMessage(MSG *msg, bool wait);

void ResetMessages();

}  // namespace w32
