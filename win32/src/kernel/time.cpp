// Clocks and sleeping.
#include <windows.h>

#include <time.h>

namespace {
// The monotonic clock doesn't jump when the wall clock is set. The tick counts and the performance
// counter all read it.
ULONGLONG MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ULONGLONG(ts.tv_sec) * 1000000000ULL + ULONGLONG(ts.tv_nsec);
}
}  // namespace

extern "C" {

void WINAPI Sleep(DWORD milliseconds) {
    timespec ts{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep stores the time left in ts, and the loop
    // sleeps just that remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

ULONGLONG WINAPI GetTickCount64(void) { return MonotonicNs() / 1000000ULL; }
DWORD WINAPI GetTickCount(void) { return DWORD(GetTickCount64()); }

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *count) {
    if (count == nullptr) return FALSE;
    count->QuadPart = LONGLONG(MonotonicNs());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency) {
    if (frequency == nullptr) return FALSE;
    // Must match the nanosecond unit of QueryPerformanceCounter.
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

}
