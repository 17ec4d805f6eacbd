// What a name of several hosts says when none of them would do.  Built
// into the library and into each engine module.
#include "engine_common/connection.h"

namespace korvo {

std::string HostLabel(const NetworkHost &host) {
    std::string label = host.host.find(':') != std::string::npos ? "[" + host.host + "]" : host.host;
    return host.port.empty() ? label : label + ":" + host.port;
}

void FailEveryHost(const std::vector<HostFailure> &failures) {
    std::string text;
    for (const HostFailure &failure : failures) {
        std::string reason = failure.reason.substr(0, failure.reason.find('\n'));
        while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\r')) reason.pop_back();
        if (!text.empty()) text += "; ";
        text += failure.host + ": " + reason;
    }
    Fail(text);
}

}  // namespace korvo
