// What an engine's wait for the network tells the front, so that a long
// wait shows itself and can be cancelled (front/wait_notice.cpp): a wait
// goes in slices that the watch sets, and says after each one how long it
// waited.  The library lends its watch to each engine module as it
// connects (NetworkTarget::waits), since a module has no other way to the
// library's state; where none is lent, a wait is one wait as before.
#pragma once

#include <chrono>
#include <string>

namespace korvo {

[[noreturn]] void FailFinally(std::string text);  // connection.h

struct WaitWatch {
    // How long the next slice of a wait may last, at most `wanted`
    // milliseconds: the rest of the call's quiet second, or a short slice
    // once the box shows.
    int (*sliceMs)(int wanted);
    // A slice ended with nothing to read or write after `waitedMs`: adds it
    // to the call's waiting, shows or serves the box.  True when the user
    // cancelled the call.
    bool (*waited)(int waitedMs);
    // The host a connect over a name's hosts now tries: "db2:5432", the
    // second of 16 (count 1: the name has one host).
    void (*connecting)(const char *host, int index, int count);
};

// The watch of this binary: the library's own, or the one it lent to this
// engine module.  Null: nobody watches.
inline const WaitWatch *&LentWaitWatch() {
    static const WaitWatch *watch = nullptr;
    return watch;
}

// What a cancelled call fails with, through GetErrorText.
inline constexpr char kWaitCancelled[] = "cancelled";

// Fails the call with kWaitCancelled, trying no other host of the name.
[[noreturn]] inline void FailCancelled() { FailFinally(kWaitCancelled); }

// Waits in the watch's slices: `slice(ms)` waits at most ms milliseconds
// and returns nonzero once what it waits for happened.  Returns that, or 0
// once `milliseconds` have passed; a cancelled wait throws, after
// `abandon()` has let go of what it waited on.
template <typename Slice, typename Abandon>
int WaitInSlices(int milliseconds, Slice slice, Abandon abandon) {
    const WaitWatch *watch = LentWaitWatch();
    if (watch == nullptr) return slice(milliseconds);
    using Clock = std::chrono::steady_clock;
    auto MillisecondsSince = [](Clock::time_point start) {
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    for (auto start = Clock::now();;) {
        auto sliceStart = Clock::now();
        int left = milliseconds - MillisecondsSince(start);
        int happened = slice(watch->sliceMs(left > 0 ? left : 0));
        // The box is served here too, which the time left counts.
        bool cancelled = watch->waited(MillisecondsSince(sliceStart));
        if (happened != 0) return happened;
        if (cancelled) {
            abandon();
            FailCancelled();
        }
        if (MillisecondsSince(start) >= milliseconds) return 0;
    }
}

// An engine's host loop says which host it tries.
inline void TellConnecting(const char *host, int index, int count) {
    if (const WaitWatch *watch = LentWaitWatch()) watch->connecting(host, index, count);
}

}  // namespace korvo
