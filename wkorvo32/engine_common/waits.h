// The bounds on every wait of the server engines, and the one wait on a
// socket until a deadline that their own waits share (over WaitOnSocket,
// socket_wait.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace korvo {

// Every wait for a server ends: within 10 s while a session opens, within
// 30 s for each reply after that.
inline constexpr int kConnectSeconds = 10;
inline constexpr int kReplySeconds = 30;

// "the server did not answer within 30 seconds"
std::string NoAnswerWithin(int seconds);

// Waits on the socket for one of the events (socket_wait.h's) until the
// deadline.  Returns the events that happened, kSocketError among them for
// a socket gone bad, or 0 once the deadline has passed.
int WaitUntil(std::intptr_t socket, int events, std::chrono::steady_clock::time_point deadline);

}  // namespace korvo
