// A long wait shows itself and can be cancelled.  Each call of the C
// interface that may wait for a server is watched (WatchedCall); once its
// waits for the network add up to kQuietMilliseconds, the library's wait
// box (waiting/) shows, owned by the active window, naming the server and
// what is awaited, until the call ends; a listing keeps it from call to
// call until the listing ends.  Cancel fails the call with "cancelled".
// The program's flow is that of any failed call.
#pragma once

#include <cstddef>
#include <string>

#include "engine_common/login.h"
#include "engine_common/wait_watch.h"

namespace korvo {

inline constexpr int kQuietMilliseconds = 1000;

// The box itself, as waiting/ draws it: registered as the library loads,
// so that builds without a window system (the fuzzers) have none.
struct WaitBox {
    // Shows the box, owned by the active window; null where there is none.
    void *(*open)(const char *server, const char *awaited);
    void (*update)(void *box, const char *server, const char *awaited);
    // Serves the box's messages for a short while (some tens of
    // milliseconds, or until the user does something); true once the user
    // cancelled.
    bool (*serve)(void *box);
    void (*close)(void *box);
};
void RegisterWaitBox(const WaitBox &box);

// The watch the front lends the engines.
const WaitWatch *FrontWaitWatch();

// What a call awaits, for the box's text.
enum class Awaited { kConnect, kDatabase, kDatabases, kTables, kFields, kNothing };

// One call of the C interface on this thread, from its start to its end.
class WatchedCall {
public:
    // The server as the box names it: "db1:5432 (PostgreSQL)".  `subject`:
    // the database or table named, for kDatabase and kFields.
    WatchedCall(Awaited awaited, const std::string &server, const std::string &subject = "");
    ~WatchedCall();
    WatchedCall(const WatchedCall &) = delete;
    WatchedCall &operator=(const WatchedCall &) = delete;

    // A listing goes on after this call: the box, if it shows, stays.
    void ListingGoesOn() { keepBox_ = true; }

private:
    bool keepBox_ = false;
};

// The engine a connect goes through, named until it names its host.
void ConnectingThrough(const char *engine);

// How far the listing of this thread's call has come.
void CountListed(size_t listed);

// The server the box names for a connection, noted as it connected.
void NoteServerOf(int connection);
std::string ServerOf(int connection);
void ForgetServerOf(int connection);

// The login prompt the engines get: the box makes way for the login
// dialog, and the time spent in it is no wait.
LoginPrompt WatchedLoginDialog();

}  // namespace korvo
