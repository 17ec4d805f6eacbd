// The entry point of an engine module, the same in every one: the library
// looks it up (kModuleEntry) when it first connects through the engine.
// Built into each engine's module, told the engine's folder (KORVO_ENGINE,
// wkorvo32/CMakeLists.txt).  Failures leave it as the front's Failure,
// caught at the library's C boundary.
#include "engine_common/connection.h"

namespace korvo::KORVO_ENGINE {
std::unique_ptr<Connection> Connect(const Target &target);
}

extern "C" __attribute__((visibility("default"))) korvo::Connection *korvo_connect(const korvo::Target &target) {
    // The library's watch on long waits, which a module has no other way to.
    if (auto *network = std::get_if<korvo::NetworkTarget>(&target)) korvo::LentWaitWatch() = network->waits;
    return korvo::KORVO_ENGINE::Connect(target).release();
}
