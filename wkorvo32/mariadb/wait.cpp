// The bounds on every wait for the server.  After the session opens,
// Connector/C waits with the read and write time-outs set on it, which no
// option file can change.  The connect time-out an option file may change
// ("connect-timeout", 0 for ever), so the engine connects through the
// non-blocking calls and waits on the socket here, with its own deadline.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "engine_common/socket_wait.h"
#include "engine_common/waits.h"
#include "mariadb/engine.h"

namespace korvo::mariadb {

namespace {

using Clock = std::chrono::steady_clock;

// A wait the user cancelled (engine_common/wait_watch.h) is told to the
// library as a time-out, which ends its command; the caller then fails
// with "cancelled".
thread_local bool waitCancelled = false;

void EndIfCancelled() {
    if (!waitCancelled) return;
    waitCancelled = false;
    FailCancelled();
}

// The events to pass on to the next _cont call: what the socket is ready
// for, or MYSQL_WAIT_TIMEOUT once the library's own time-out or our
// deadline has passed.
int Wait(MYSQL *mysql, int asked, Clock::time_point deadline) {
    int events = ((asked & MYSQL_WAIT_READ) ? kSocketRead : 0) | ((asked & MYSQL_WAIT_WRITE) ? kSocketWrite : 0) |
                 ((asked & MYSQL_WAIT_EXCEPT) ? kSocketPriority : 0);
    Clock::time_point until = deadline;
    if (asked & MYSQL_WAIT_TIMEOUT)
        until = std::min(until, Clock::now() + std::chrono::milliseconds(mysql_get_timeout_value_ms(mysql)));
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return MYSQL_WAIT_TIMEOUT;
        auto socket = static_cast<std::intptr_t>(mysql_get_socket(mysql));
        int happened = 0;
        try {
            // The socket stays as it is: told of a time-out, the library
            // ends the command and the connection itself.
            happened = WaitInSlices(
                static_cast<int>(std::min<long long>(left, 60'000)),
                [&](int slice) { return PollSocket(socket, events, slice); }, [] {});
        } catch (const Failure &) {
            waitCancelled = true;
            return MYSQL_WAIT_TIMEOUT;
        }
        if (happened == 0) continue;
        // A socket gone bad is ready both ways: the next read or write
        // tells the library what happened.
        return ((happened & (kSocketRead | kSocketError)) ? MYSQL_WAIT_READ : 0) |
               ((happened & (kSocketWrite | kSocketError)) ? MYSQL_WAIT_WRITE : 0) |
               ((happened & kSocketPriority) ? MYSQL_WAIT_EXCEPT : 0);
    }
}

// The deadline of the connect last made on this thread, which the
// session's first commands keep to.
thread_local Clock::time_point openingDeadline;

// Told of the time-out, the library ends the command and the connection.
[[noreturn]] void FailUnanswered() { Fail(NoAnswerWithin(kConnectSeconds)); }

}  // namespace

int QueryWhileOpening(MYSQL *mysql, const char *sql) {
    int failed = 0;
    int asked = mysql_real_query_start(&failed, mysql, sql, static_cast<unsigned long>(std::strlen(sql)));
    while (asked != 0) {
        int events = Wait(mysql, asked, openingDeadline);
        if (events == MYSQL_WAIT_TIMEOUT && Clock::now() >= openingDeadline) {
            mysql_real_query_cont(&failed, mysql, MYSQL_WAIT_TIMEOUT);
            FailUnanswered();
        }
        asked = mysql_real_query_cont(&failed, mysql, events);
    }
    EndIfCancelled();
    return failed;
}

MYSQL_RES *StoreWhileOpening(MYSQL *mysql) {
    MYSQL_RES *result = nullptr;
    int asked = mysql_store_result_start(&result, mysql);
    while (asked != 0) {
        int events = Wait(mysql, asked, openingDeadline);
        if (events == MYSQL_WAIT_TIMEOUT && Clock::now() >= openingDeadline) {
            mysql_store_result_cont(&result, mysql, MYSQL_WAIT_TIMEOUT);
            if (result != nullptr) mysql_free_result(result);
            FailUnanswered();
        }
        asked = mysql_store_result_cont(&result, mysql, events);
    }
    if (waitCancelled && result != nullptr) mysql_free_result(result);
    EndIfCancelled();
    return result;
}

int NextResultWhileOpening(MYSQL *mysql) {
    int status = 0;
    int asked = mysql_next_result_start(&status, mysql);
    while (asked != 0) {
        int events = Wait(mysql, asked, openingDeadline);
        if (events == MYSQL_WAIT_TIMEOUT && Clock::now() >= openingDeadline) {
            mysql_next_result_cont(&status, mysql, MYSQL_WAIT_TIMEOUT);
            FailUnanswered();
        }
        asked = mysql_next_result_cont(&status, mysql, events);
    }
    return status;
}

void ConnectWithin(MYSQL *mysql, const char *host, const char *user, const char *password, unsigned int port) {
    mysql_optionsv(mysql, MYSQL_OPT_NONBLOCK, 0);
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(kConnectSeconds);
    openingDeadline = deadline;
    waitCancelled = false;
    MYSQL *connected = nullptr;
    // Several statements in one query: the session's set-up is one round
    // trip.  Only the library's own constant texts go as queries; names go
    // as parameters of prepared statements, which are never split.
    int asked = mysql_real_connect_start(&connected, mysql, host, user, password, nullptr, port, nullptr,
                                         CLIENT_MULTI_STATEMENTS);
    while (asked != 0) {
        int events = Wait(mysql, asked, deadline);
        // Told of a time-out, the library ends the attempt itself.
        asked = mysql_real_connect_cont(&connected, mysql, events);
    }
    EndIfCancelled();
    if (connected != nullptr) return;
    if (Clock::now() >= deadline)
        Fail("Can't connect to server on '" + std::string(host) + "': " + NoAnswerWithin(kConnectSeconds));
    // Not FailWith: a shorter connect-timeout of an option file is no
    // reply time-out.
    const char *message = mysql_error(mysql);
    Fail(*message != '\0' ? message : "out of memory");
}

}  // namespace korvo::mariadb
