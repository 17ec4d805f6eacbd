// The thread's message queue.
//
// Order of retrieval, as on Windows: posted messages, then the quit
// request, then input, then paints, then timers.  When nothing is pending
// the queue presents changed surfaces, asks the display for input and, if
// there is none, gives automation (a script or a test's robot) its turn.
#include <algorithm>
#include <deque>
#include <time.h>

#include "core/desktop.h"
#include "core/input.h"
#include "core/message.h"
#include "core/window.h"

namespace w32 {

// Declared outside the unnamed namespace because TakeInput needs it before its definition further
// down; declared inside, it would name a different function.
void PostFront(const MSG &m);

namespace {

// A null window marks a thread timer. `due` is on the NowMs clock, in milliseconds, and `proc` may
// be null, in which case the message goes to the window procedure.
struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    ULONGLONG due;
    TIMERPROC proc;
};

// Input is kept as raw events and becomes messages only on retrieval. Quit is a flag, not a queued
// message, so it can wait until no matching posted message is left.
struct QueueState {
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimer = 1;
    IdleFeeder feeder;
    bool hasFeeder = false;
    bool feederDone = false;
    LONG lastMessageTime = 0;
    DWORD lastMessagePos = 0;
};

QueueState &Queue() {
    static QueueState q;
    return q;
}

// The monotonic clock keeps timers steady when the wall clock is set forward or back.
ULONGLONG NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ULONGLONG(ts.tv_sec) * 1000 + ULONGLONG(ts.tv_nsec) / 1000000;
}

bool InRange(UINT message, UINT first, UINT last) {
    // A range of 0 to 0 means no filter, as in GetMessageA.
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool ForWindow(HWND target, HWND filter) {
    if (filter == nullptr) return true;
    // A window filter also lets through messages for the window's descendants.
    return target == filter || IsChild(filter, target);
}

// Gives the message the present time and cursor position and remembers both for GetMessageTime and
// GetMessagePos. A posted message is stamped when it is posted and not again when it is taken.
void Stamp(MSG *m) {
    m->time = DWORD(NowMs());
    POINT p;
    GetCursorPos(&p);
    m->pt = p;
    Queue().lastMessageTime = LONG(m->time);
    Queue().lastMessagePos = DWORD(MAKELONG(p.x, p.y));
}

bool TakePosted(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    auto &posted = Queue().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!InRange(it->message, first, last) || !ForWindow(it->hwnd, filter)) continue;
        *msg = *it;
        // Erasing invalidates the iterator, so the function has to return straight after it.
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

// An event is converted exactly once, because conversion changes key state and activation and
// cannot be repeated. A message that is only peeked at, or that the filter rejects, therefore
// moves to the posted queue and does not return to the input queue.
bool TakeInput(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    auto &input = Queue().input;
    while (!input.empty()) {
        InputEvent e = input.front();
        input.pop_front();
        MSG m{};
        // Conversion does what retrieval does on Windows: key state,
        // activation by clicks, routing to the focus or capture window.
        if (!ConvertInput(e, &m)) continue;
        Stamp(&m);
        if (remove && InRange(m.message, first, last) && ForWindow(m.hwnd, filter)) {
            *msg = m;
            return true;
        }
        PostFront(m);
        return TakePosted(msg, filter, first, last, remove);
    }
    return false;
}

bool NeedsPaint(const Window *w) { return !w->update.rects.empty(); }

// Paint messages are made up from the update regions and never stored. There is no `remove`
// parameter because taking one clears nothing: the same window is reported again until its region
// is validated, usually by BeginPaint.
bool TakePaint(MSG *msg, HWND filter, UINT first, UINT last) {
    if (!InRange(WM_PAINT, first, last)) return false;
    for (HWND h : AllWindows()) {
        Window *w = WindowFromHandle(h);
        if (!NeedsPaint(w) || !ForWindow(h, filter)) continue;
        // A hidden window, or one inside a minimised top-level window, keeps its update region and
        // gets its WM_PAINT once it can be seen.
        if (!IsWindowVisible(h) || IsMinimized(TopLevelOf(w))) {
            continue;
        }
        *msg = MSG{};
        msg->hwnd = h;
        msg->message = WM_PAINT;
        Stamp(msg);
        return true;
    }
    return false;
}

bool TakeTimer(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    if (!InRange(WM_TIMER, first, last)) return false;
    ULONGLONG now = NowMs();
    for (Timer &t : Queue().timers) {
        if (t.due > now || !ForWindow(t.window, filter)) continue;
        *msg = MSG{};
        msg->hwnd = t.window;
        msg->message = WM_TIMER;
        msg->wParam = t.id;
        msg->lParam = reinterpret_cast<LPARAM>(t.proc);
        // Counted from now, not from the old due time, so missed ticks are not made up. A 100 ms
        // timer due at 1000 and taken at 1250 is next due at 1350. A peek leaves the timer due.
        if (remove) t.due = now + t.elapse;
        Stamp(msg);
        return true;
    }
    return false;
}

int MsUntilNextTimer() {
    // -1 means that no timer limits the wait; an overdue timer gives 0.
    if (Queue().timers.empty()) return -1;
    ULONGLONG now = NowMs();
    ULONGLONG next = ~0ULL;
    for (const Timer &t : Queue().timers) next = std::min(next, t.due);
    return next <= now ? 0 : int(next - now);
}

// Runs only after a retrieval pass has found nothing, so the drawing done by a run of messages
// reaches the display together.
void PresentChangedSurfaces() {
    for (HWND h : TopLevelWindows()) {
        Window *w = WindowFromHandle(h);
        if (w == nullptr || !w->surfaceDirty || !IsShown(w)) continue;
        TellDisplayPresent(w);
    }
}

// What the desktop did to a window is applied at once, as the desktop
// did it; input waits in the queue for its message.
bool PumpDisplay(bool wait, int timeoutMs) {
    std::vector<InputEvent> events;
    DisplayBackend &d = Display();
    d.pumpEvents(d.data, &events, wait, timeoutMs);
    for (const InputEvent &e : events) {
        if (IsDesktopEvent(e))
            ApplyDesktopEvent(e);
        else
            Queue().input.push_back(e);
    }
    // True for desktop events as well, though they queue no input: applying them may have led to
    // messages or paints, so Retrieve has to look again.
    return !events.empty();
}

// One pass of retrieval; false when nothing matched.
bool RetrieveOnce(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    if (TakePosted(msg, filter, first, last, remove)) return true;
    // The quit request obeys the message range but not the window filter, since it belongs to the
    // thread. A peek leaves the flag set.
    if (Queue().quitPosted && InRange(WM_QUIT, first, last)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(Queue().quitCode);
        if (remove) Queue().quitPosted = false;
        Stamp(msg);
        return true;
    }
    if (TakeInput(msg, filter, first, last, remove)) return true;
    if (TakePaint(msg, filter, first, last)) return true;
    if (TakeTimer(msg, filter, first, last, remove)) return true;
    return false;
}

// Loops until a message matches or, without `wait`, until nothing is pending. Each idle step
// (presenting, polling the display, running the feeder, blocking) may create messages, so each is
// followed by another pass. With `wait` set it returns only with a message.
bool Retrieve(MSG *msg, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    for (;;) {
        if (RetrieveOnce(msg, filter, first, last, remove)) return true;
        PresentChangedSurfaces();
        if (PumpDisplay(false, 0)) continue;
        if (!wait) return false;
        if (Queue().hasFeeder) {
            if (!Queue().feederDone) {
                // Copy: a check run by the feeder may replace the feeder.
                auto feed = Queue().feeder.feed;
                // True means the feeder may have queued something, so everything is tried again
                // before it is asked for more.
                if (feed()) continue;
                Queue().feederDone = true;
            }
            auto exhausted = Queue().feeder.exhausted;
            if (exhausted) exhausted();
            if (RetrieveOnce(msg, filter, first, last, remove)) return true;
            continue;
        }
        // Without a feeder the thread sleeps here until the display has an event or the next timer
        // falls due.
        PumpDisplay(true, MsUntilNextTimer());
    }
}

}  // namespace

// Clearing feederDone lets a new feeder run even if the one before it was used up.
void SetIdleFeeder(IdleFeeder feeder) {
    Queue().feeder = std::move(feeder);
    Queue().hasFeeder = true;
    Queue().feederDone = false;
}

void ClearIdleFeeder() {
    Queue().feeder = IdleFeeder{};
    Queue().hasFeeder = false;
    Queue().feederDone = false;
}

bool HasIdleFeeder() { return Queue().hasFeeder; }

void QueueInput(const InputEvent &event) { Queue().input.push_back(event); }

bool NextMessage(MSG *msg, bool wait) { return Retrieve(msg, nullptr, 0, 0, true, wait); }

// Without this, a timer would go on producing WM_TIMER for a handle that no longer names a window.
void ForgetWindowTimers(HWND h) {
    std::erase_if(Queue().timers, [h](const Timer &t) { return t.window == h; });
}

void ForgetWindowMessages(HWND h) {
    std::erase_if(Queue().posted, [h](const MSG &m) { return m.hwnd == h; });
}

// Empties the queue, the timers and the quit request. An installed idle feeder stays, as do the
// last message time and position.
void ResetMessages() {
    auto &q = Queue();
    q.posted.clear();
    q.input.clear();
    q.quitPosted = false;
    q.quitCode = 0;
    q.timers.clear();
    q.nextThreadTimer = 1;
}

void PostFront(const MSG &m) { Queue().posted.push_front(m); }

}  // namespace w32

using namespace w32;

extern "C" {

// Calls the window procedure directly, without the queue, so the message is handled before this
// returns and may overtake posted ones.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = ValidWindow(window);
    if (w == nullptr) return 0;
    WNDPROC proc = w->proc;
    if (proc == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return proc(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and posts to the thread; DispatchMessageA ignores such a message
    // unless it is a WM_TIMER with a procedure.
    if (window != nullptr && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    Stamp(&m);
    Queue().posted.push_back(m);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    // A second call before the quit is retrieved replaces the exit code; there is still just one
    // WM_QUIT.
    Queue().quitPosted = true;
    Queue().quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 is not FALSE, so a loop that tests only for zero carries on after an error.
        return -1;
    }
    if (window != nullptr && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // The result needs no check: a waiting Retrieve ends only when it has filled in `msg`.
    Retrieve(msg, window, first, last, true, true);
    return msg->message != WM_QUIT;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
    if (msg == nullptr) return FALSE;
    return Retrieve(msg, window, first, last, (remove & PM_REMOVE) != 0, false);
}

BOOL WINAPI WaitMessage(void) {
    MSG m;
    Retrieve(&m, nullptr, 0, 0, false, true);  // leaves the message queued
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
    if (msg == nullptr) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    int ch = CharOfKeyMessage(*msg);
    if (ch < 0) return FALSE;
    MSG m = *msg;
    m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = WPARAM(ch);
    // Put at the front so that the character comes before messages already posted and before the
    // key's release. It is a copy of the key message, so it keeps that message's window, time and
    // lParam.
    PostFront(m);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
    if (msg == nullptr) return 0;
    // A timer with a procedure calls it directly and bypasses the window procedure. The procedure
    // receives the time of dispatch, not the time stamped on the message.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, DWORD(NowMs()));
        return 0;
    }
    // The window may have been destroyed between retrieval and dispatch.
    if (msg->hwnd == nullptr || !IsWindow(msg->hwnd)) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) return 0;
    return proc(window, message, wParam, lParam);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (window != nullptr && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Ten milliseconds is the shortest period, so a request for 1 becomes 10. A period of 0 would
    // leave the timer due at every pass.
    if (elapse < 10) elapse = 10;
    // A thread timer's id is chosen here and the caller's is ignored, so the caller must keep the
    // returned id for KillTimer.
    if (window == nullptr) id = Queue().nextThreadTimer++;
    for (Timer &t : Queue().timers) {
        if (t.window == window && t.id == id) {
            t.elapse = elapse;
            t.due = NowMs() + elapse;
            t.proc = proc;
            return window ? 1 : id;
        }
    }
    Queue().timers.push_back(Timer{window, id, elapse, NowMs() + elapse, proc});
    return window ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    auto &timers = Queue().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer &t) { return t.window == window && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    // Removes this timer's messages from the posted queue too, so none arrives after the timer is
    // gone.
    std::erase_if(Queue().posted, [&](const MSG &m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
    return TRUE;
}

LONG WINAPI GetMessageTime(void) { return Queue().lastMessageTime; }
DWORD WINAPI GetMessagePos(void) { return Queue().lastMessagePos; }
// SendMessageA is a plain call on the same thread, so no message is ever being handled for another
// thread.
BOOL WINAPI InSendMessage(void) { return FALSE; }

}
