// One wait on one socket, for the server engines' own waits: poll() on
// POSIX, select() on Windows (whose WSAPoll does not report a failed
// connect).  Header-only, since the engines are modules of their own on
// Linux and linked into the library on Windows.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#endif

#include <cstdint>

#include "engine_common/wait_watch.h"

namespace korvo {

enum SocketEvent : int {
    kSocketRead = 1,
    kSocketWrite = 2,
    kSocketPriority = 4,  // urgent data
    kSocketError = 8,     // hung up or failed: only ever reported
};

// One wait of the system's on the socket, as WaitOnSocket below.
inline int PollSocket(std::intptr_t socket, int events, int milliseconds) {
#ifdef _WIN32
    auto handle = static_cast<SOCKET>(socket);
    fd_set reads, writes, faults;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    FD_ZERO(&faults);
    if (events & kSocketRead) FD_SET(handle, &reads);
    if (events & kSocketWrite) FD_SET(handle, &writes);
    FD_SET(handle, &faults);  // urgent data, or a connect that failed
    timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    int count = select(0, &reads, &writes, &faults, &wait);
    if (count == SOCKET_ERROR) return WSAGetLastError() == WSAEINTR ? 0 : kSocketError;
    if (count == 0) return 0;
    int happened = (FD_ISSET(handle, &reads) ? kSocketRead : 0) | (FD_ISSET(handle, &writes) ? kSocketWrite : 0);
    if (FD_ISSET(handle, &faults)) happened |= (events & kSocketPriority) ? kSocketPriority : kSocketError;
    return happened;
#else
    short asked = static_cast<short>(((events & kSocketRead) ? POLLIN : 0) | ((events & kSocketWrite) ? POLLOUT : 0) |
                                     ((events & kSocketPriority) ? POLLPRI : 0));
    pollfd ready{static_cast<int>(socket), asked, 0};
    int count = poll(&ready, 1, milliseconds);
    if (count < 0) return errno == EINTR ? 0 : kSocketError;
    if (count == 0) return 0;
    return ((ready.revents & POLLIN) ? kSocketRead : 0) | ((ready.revents & POLLOUT) ? kSocketWrite : 0) |
           ((ready.revents & POLLPRI) ? kSocketPriority : 0) |
           ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) ? kSocketError : 0);
#endif
}

// Ends both directions of a socket that the engine gives up on.
inline void ShutDownSocket(std::intptr_t socket) {
#ifdef _WIN32
    shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    shutdown(static_cast<int>(socket), SHUT_RDWR);
#endif
}

// Waits up to `milliseconds` for one of `events` on the socket.  Returns
// the events that happened; 0 when none did in that time (or the wait was
// interrupted: the caller looks at its deadline and waits again), and
// kSocketError when the socket cannot be waited on at all.  A long wait
// shows the library's box (wait_watch.h); when the user cancels it, the
// socket is shut down, so that the engine's library sees the connection
// end, and the wait fails with kWaitCancelled.
inline int WaitOnSocket(std::intptr_t socket, int events, int milliseconds) {
    return WaitInSlices(
        milliseconds, [&](int slice) { return PollSocket(socket, events, slice); },
        [&] { ShutDownSocket(socket); });
}

}  // namespace korvo
