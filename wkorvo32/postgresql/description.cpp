// The PostgreSQL engine as the front knows it: a connection URI, or any
// host[:port] (or several, separated by commas) that no other engine
// claims; a module beside the library, or linked into it where the build
// says so (WKORVO32_LINKED_ENGINES).
#include "front/engine_table.h"
#include "front/server_name.h"

namespace korvo {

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

#ifdef WKORVO32_LINKED_ENGINES
std::unique_ptr<Connection> Connect(const Target &target) { return ConnectPostgres(std::get<NetworkTarget>(target)); }
#else
constexpr std::unique_ptr<Connection> (*Connect)(const Target &) = nullptr;
#endif

}  // namespace

extern const EngineDescription kPostgresqlEngine{
    "PostgreSQL", "host[:port], postgresql://...", Claims, true, Connect,
    "libwkorvo32_postgresql.so", "korvo_connect_postgresql",
};

}  // namespace korvo
