// MessageBeep: the display back-end sounds it, if it can.
#include "display/backend.h"

extern "C" BOOL WINAPI MessageBeep(UINT type) {
    (void)type;
    w32::Display().beep(w32::Display().data);
    return TRUE;
}
