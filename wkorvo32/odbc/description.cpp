// The ODBC engine as the front knows it: odbc:DSN names a data source,
// odbc: and a connection string (KEY=VALUE;...) names one directly.  A
// module beside the library over unixODBC, or linked into it where the
// build says so (WKORVO32_LINKED_ENGINES), over the system's ODBC32.
#include "front/engine_table.h"
#include "front/server_name.h"

namespace korvo {

namespace {

bool Claims(std::string_view name, Target &target) {
    if (!StartsWith(name, "odbc:")) return false;
    std::string_view source = name.substr(5);
    if (source.empty()) return false;
    NetworkTarget network;
    network.uri = std::string(source);
    target = std::move(network);
    return true;
}

#ifdef WKORVO32_LINKED_ENGINES
std::unique_ptr<Connection> Connect(const Target &target) { return ConnectOdbc(std::get<NetworkTarget>(target)); }
#else
constexpr std::unique_ptr<Connection> (*Connect)(const Target &) = nullptr;
#endif

}  // namespace

// Of the profile only "Username" applies (as UID); "Port" is the data
// source's business.
extern const EngineDescription kOdbcEngine{
    "ODBC", "odbc:DSN|K=V;...", Claims, true, Connect, "libwkorvo32_odbc.so", "korvo_connect_odbc",
};

}  // namespace korvo
