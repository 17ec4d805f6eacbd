// The server engines' bounded waits: the deadline loop around one wait on
// the socket, and the text of a server that did not answer in time.
#include "engine_common/waits.h"

#include <algorithm>

#include "engine_common/socket_wait.h"

namespace korvo {

std::string NoAnswerWithin(int seconds) {
    return "the server did not answer within " + std::to_string(seconds) + " seconds";
}

int WaitUntil(std::intptr_t socket, int events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return 0;
        // An interrupted wait returns 0 too: look at the deadline again.
        int happened = WaitOnSocket(socket, events, static_cast<int>(std::min<long long>(left, 60'000)));
        if (happened != 0) return happened;
    }
}

}  // namespace korvo
