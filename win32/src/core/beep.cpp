// MessageBeep: the display back-end sounds it, if it can.
#include "display/backend.h"

extern "C" BOOL WINAPI MessageBeep(UINT type) {
    (void)type;
    w32::DisplayBackend &d = w32::Display();
    if (d.beep != nullptr) d.beep(d.data);
    return TRUE;
}
