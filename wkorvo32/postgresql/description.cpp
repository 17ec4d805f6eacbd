// The PostgreSQL engine as the front knows it: a connection URI, or any
// host[:port] (or several, separated by commas) that no other engine
// claims.
#include "front/engine_table.h"
#include "front/server_name.h"

namespace korvo::postgresql {

namespace {

bool Claims(std::string_view name, Target &target) {
    NetworkTarget network;
    if (StartsWith(name, "postgresql://") || StartsWith(name, "postgres://")) {
        network.uri = std::string(name);
    } else if (!ParseHostList(name, network)) {
        return false;
    }
    target = std::move(network);
    return true;
}

}  // namespace

extern const EngineDescription kDescription{"PostgreSQL", "host[:port], postgresql://...", Claims};

}  // namespace korvo::postgresql
