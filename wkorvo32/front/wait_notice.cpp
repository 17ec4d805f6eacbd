// The watch on the calls of this thread, and what the wait box shows
// (front/wait_notice.h).  A call that never waits a second costs a few
// stores; the box's text is formed only while it shows.
#include "front/wait_notice.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace korvo {

namespace {

WaitBox registeredBox{};

// While the box shows, each slice of a wait only looks at the socket; the
// box's own serving waits for the user.
constexpr int kSliceWithBox = 0;

struct CallState {
    bool active = false;
    Awaited awaited = Awaited::kNothing;
    std::string server;
    std::string engine;  // a connect's, until the engine names its host
    std::string subject;
    std::string host;
    int hostIndex = 0;
    int hostCount = 0;
    size_t listed = 0;
    int waitedMs = 0;
    bool cancelled = false;
    bool noBox = false;     // due, but no window to own it
    void *box = nullptr;    // shown; stays while a listing goes on
};
thread_local CallState call;

std::mutex serversLock;
std::map<int, std::string> servers;

// 150000 as "150,000".
std::string Grouped(size_t n) {
    std::string digits = std::to_string(n), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string AwaitedText() {
    switch (call.awaited) {
    case Awaited::kConnect:
        if (call.host.empty()) return "Connecting...";
        if (call.hostCount > 1)
            return "Connecting to " + call.host + " (" + std::to_string(call.hostIndex) + " of " +
                   std::to_string(call.hostCount) + ")...";
        return "Connecting to " + call.host + "...";
    case Awaited::kDatabase: return "Opening the database " + call.subject + "...";
    case Awaited::kDatabases: return "Reading databases: " + Grouped(call.listed) + " so far...";
    case Awaited::kTables: return "Reading tables: " + Grouped(call.listed) + " so far...";
    case Awaited::kFields: return "Reading the fields of " + call.subject + ": " + Grouped(call.listed) + " so far...";
    case Awaited::kNothing: break;
    }
    return "Waiting for the server...";
}

void CloseBox() {
    if (call.box == nullptr) return;
    registeredBox.close(call.box);
    call.box = nullptr;
}

// WKORVO32_WAIT_BOX_MS sets another quiet time, for tests only: those that
// drive the program step by step on a loaded machine, where a real
// server may be slow enough for the box, which would then take their steps.
int QuietMilliseconds() {
    const char *asked = std::getenv("WKORVO32_WAIT_BOX_MS");
    if (asked == nullptr || *asked == '\0') return kQuietMilliseconds;
    char *end = nullptr;
    long n = std::strtol(asked, &end, 10);
    return *end == '\0' && n > 0 && n <= 3'600'000 ? int(n) : kQuietMilliseconds;
}

int SliceMs(int wanted) {
    if (!call.active || call.noBox || registeredBox.open == nullptr) return wanted;
    if (call.cancelled || call.box != nullptr) return kSliceWithBox;
    return std::min(wanted, std::max(1, QuietMilliseconds() - call.waitedMs));
}

bool Waited(int waitedMs) {
    if (!call.active) return false;
    call.waitedMs += waitedMs;
    if (call.cancelled) return true;
    if (call.box == nullptr) {
        if (call.noBox || registeredBox.open == nullptr || call.waitedMs < QuietMilliseconds()) return false;
        call.box = registeredBox.open(call.server.c_str(), AwaitedText().c_str());
        if (call.box == nullptr) {
            call.noBox = true;
            return false;
        }
    } else {
        registeredBox.update(call.box, call.server.c_str(), AwaitedText().c_str());
    }
    call.cancelled = registeredBox.serve(call.box);
    return call.cancelled;
}

void Connecting(const char *host, int index, int count) {
    if (!call.active || call.awaited != Awaited::kConnect) return;
    call.host = host;
    call.hostIndex = index;
    call.hostCount = count;
    call.server = call.host + " (" + call.engine + ")";
}

const WaitWatch frontWatch{SliceMs, Waited, Connecting};

bool LogInWithoutTheBox(LoginRequest &request, Secret &password) {
    CloseBox();
    bool given = LoginDialog()(request, password);
    call.waitedMs = 0;
    call.noBox = false;
    return given;
}

// The library's own waits (SQLite's, and the engines linked in on Windows).
struct Lender {
    Lender() { LentWaitWatch() = &frontWatch; }
} lender;

}  // namespace

void RegisterWaitBox(const WaitBox &box) { registeredBox = box; }

const WaitWatch *FrontWaitWatch() { return &frontWatch; }

WatchedCall::WatchedCall(Awaited awaited, const std::string &server, const std::string &subject) {
    call.active = true;
    call.awaited = awaited;
    if (awaited == Awaited::kConnect) {
        call.engine = server;
        call.host.clear();
    }
    // Assigned, not moved: a listing's call on each row reuses the room.
    call.server = server;
    call.subject = subject;
    call.listed = 0;
    call.waitedMs = 0;
    call.cancelled = false;
    call.noBox = false;
}

WatchedCall::~WatchedCall() {
    if (!keepBox_) CloseBox();
    call.active = false;
}

void ConnectingThrough(const char *engine) {
    call.engine = engine;
    call.server = engine;
}

void CountListed(size_t listed) { call.listed = listed; }

void NoteServerOf(int connection) {
    std::lock_guard<std::mutex> hold(serversLock);
    servers[connection] = call.server;
}

std::string ServerOf(int connection) {
    std::lock_guard<std::mutex> hold(serversLock);
    auto found = servers.find(connection);
    return found != servers.end() ? found->second : "";
}

void ForgetServerOf(int connection) {
    std::lock_guard<std::mutex> hold(serversLock);
    servers.erase(connection);
}

LoginPrompt WatchedLoginDialog() { return LoginDialog() != nullptr ? LogInWithoutTheBox : nullptr; }

}  // namespace korvo
