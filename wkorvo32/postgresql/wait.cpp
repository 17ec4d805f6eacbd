// Every wait for the server, each with its bound: the connect time-out
// while a session opens, the reply time-out on every wait after that.
// libpq's own calls wait without a bound once the session is open, so the
// engine drives the connection through the asynchronous calls and waits on
// the socket here, with a deadline.
#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine_common/socket_wait.h"
#include "engine_common/waits.h"
#include "postgresql/engine.h"

namespace korvo::postgresql {

namespace {

using Clock = std::chrono::steady_clock;

// The deadline a wait for a reply has, and the seconds it stands for.
struct Bound {
    Clock::time_point deadline;
    int seconds;
};

// The session being opened on this thread (OpeningSession): from the
// start of its connect, the connect time-out bounds every wait.
struct Opening {
    bool active = false;
    Bound bound{Clock::time_point::max(), kConnectSeconds};
};
thread_local Opening opening;

Bound ReplyBound() {
    Bound reply{Clock::now() + std::chrono::seconds(kReplySeconds), kReplySeconds};
    return opening.active && opening.bound.deadline < reply.deadline ? opening.bound : reply;
}

// Data the TLS layer has already read off the socket, which a wait on the
// socket does not see.
bool PendingInTls(PGconn *conn) {
    if (!PQsslInUse(conn)) return false;
    auto *tls = static_cast<SSL *>(PQsslStruct(conn, "OpenSSL"));
    return tls != nullptr && SSL_pending(tls) > 0;
}

// Waits until the socket is ready for one of the events; false once the
// deadline has passed.  A socket gone bad counts as ready, so that the
// next libpq call reports what happened.
bool Ready(PGconn *conn, int events, Clock::time_point deadline) {
    if ((events & kSocketRead) && PendingInTls(conn)) return true;
    int socket = PQsocket(conn);
    if (socket < 0) return true;
    return WaitUntil(socket, events, deadline) != 0;
}

// A session whose server went silent cannot carry another command: the
// reply may still come.  Shutting the socket down makes libpq see the
// connection end, so that every later command fails at once ("no
// connection to the server") and closing sends nothing.
[[noreturn]] void GiveUp(PGconn *conn, int seconds) {
    if (PQsocket(conn) >= 0) ShutDownSocket(PQsocket(conn));
    PQconsumeInput(conn);
    while (PGresult *result = PQgetResult(conn)) PQclear(result);
    Fail(NoAnswerWithin(seconds));
}

// Sends what the last command left in libpq's buffer.
void Flush(PGconn *conn, const Bound &bound) {
    for (;;) {
        int left = PQflush(conn);
        if (left <= 0) return;  // sent, or failed: the result says which
        if (!Ready(conn, kSocketRead | kSocketWrite, bound.deadline)) GiveUp(conn, bound.seconds);
        if (PQconsumeInput(conn) == 0) return;
    }
}

// Reads until the next result is whole, or the connection has failed
// (PQgetResult then says so).
void ReadWhileBusy(PGconn *conn, const Bound &bound) {
    while (PQisBusy(conn)) {
        if (!Ready(conn, kSocketRead, bound.deadline)) GiveUp(conn, bound.seconds);
        if (PQconsumeInput(conn) == 0) return;
    }
}

// The connect time-out: the session's own connect_timeout when it is
// shorter, never longer (0, libpq's "for ever", included).
int ConnectSeconds(PGconn *conn) {
    int seconds = kConnectSeconds;
    PQconninfoOption *options = PQconninfo(conn);
    if (options == nullptr) return seconds;
    for (PQconninfoOption *option = options; option->keyword != nullptr; ++option) {
        if (std::string(option->keyword) != "connect_timeout" || option->val == nullptr) continue;
        int asked = std::atoi(option->val);
        if (asked > 0 && asked < seconds) seconds = asked;
    }
    PQconninfoFree(options);
    return seconds;
}

}  // namespace

void FinishConnecting(PGconn *conn, bool *encrypted) {
    if (conn == nullptr) Fail("out of memory");
    if (PQstatus(conn) == CONNECTION_BAD) FailWith(conn, nullptr);
    int seconds = ConnectSeconds(conn);
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    if (opening.active) opening.bound = {deadline, seconds};
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK) {
        if (polling == PGRES_POLLING_FAILED) FailWith(conn, nullptr);
        if (!Ready(conn, polling == PGRES_POLLING_READING ? kSocketRead : kSocketWrite, deadline)) {
            // libpq has already named the server it was trying, as in its
            // own failures ("connection to server at ... failed: ").
            Fail(PQerrorMessage(conn) + NoAnswerWithin(seconds));
        }
        polling = PQconnectPoll(conn);
        if (encrypted != nullptr && PQsslInUse(conn)) *encrypted = true;
    }
    if (PQsetnonblocking(conn, 1) != 0) FailWith(conn, nullptr);
}

OpeningSession::OpeningSession() { opening = Opening{true, {Clock::time_point::max(), kConnectSeconds}}; }

OpeningSession::~OpeningSession() { opening = Opening{}; }

QueryResult AwaitReply(PGconn *conn) {
    Bound bound = ReplyBound();
    Flush(conn, bound);
    // As PQexec does: the last result stands for the command.
    QueryResult last;
    for (;;) {
        ReadWhileBusy(conn, bound);
        PGresult *result = PQgetResult(conn);
        if (result == nullptr) return last;
        last.reset(result);
    }
}

QueryResult AwaitResult(PGconn *conn) {
    Bound bound = ReplyBound();
    Flush(conn, bound);
    ReadWhileBusy(conn, bound);
    return QueryResult(PQgetResult(conn));
}

int AwaitCopyRow(PGconn *conn, char **row) {
    int length = PQgetCopyData(conn, row, 1);
    if (length != 0) return length;  // most rows are already in: no clock read
    Bound bound = ReplyBound();
    for (;;) {
        if (!Ready(conn, kSocketRead, bound.deadline)) GiveUp(conn, bound.seconds);
        if (PQconsumeInput(conn) == 0) return -2;
        length = PQgetCopyData(conn, row, 1);
        if (length != 0) return length;
    }
}

}  // namespace korvo::postgresql
