// The MariaDB engine as the front knows it: mariadb:// or mysql:// and a
// host[:port], or several separated by commas; a module beside the
// library, or linked into it where the build says so
// (WKORVO32_LINKED_ENGINES).
#include "front/engines.h"
#include "front/server_name.h"

namespace korvo {

namespace {

bool Claims(std::string_view name, Target &target) {
    for (std::string_view scheme : {std::string_view("mariadb://"), std::string_view("mysql://")}) {
        if (!StartsWith(name, scheme)) continue;
        std::string_view address = name.substr(scheme.size());
        if (!address.empty() && address.back() == '/') address.remove_suffix(1);
        NetworkTarget network;
        if (!ParseHostList(address, network)) return false;
        target = std::move(network);
        return true;
    }
    return false;
}

#ifdef WKORVO32_LINKED_ENGINES
std::unique_ptr<Connection> Connect(const Target &target) { return ConnectMariadb(std::get<NetworkTarget>(target)); }
#else
constexpr std::unique_ptr<Connection> (*Connect)(const Target &) = nullptr;
#endif

}  // namespace

extern const EngineDescription kMariadbEngine{
    "MariaDB", "mariadb://host[:port]", Claims, true, Connect, "libwkorvo32_mariadb.so", "korvo_connect_mariadb",
};

}  // namespace korvo
