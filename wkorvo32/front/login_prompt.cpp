// Which login prompt the engines get.  The dialog itself lives in login/,
// beside the front, so that builds without a window system (the fuzzers)
// link the front alone and simply have no prompt.
#include <atomic>

#include "engine_common/login.h"

namespace korvo {

namespace {
std::atomic<LoginPrompt> registered{nullptr};
}

LoginPrompt LoginDialog() { return registered.load(); }

void RegisterLoginDialog(LoginPrompt prompt) { registered.store(prompt); }

}  // namespace korvo
