// The MariaDB engine as the front knows it: mariadb:// or mysql:// and a
// host[:port]; a module beside the library.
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
        NetworkHost host;
        if (!ParseHostPort(address, host)) return false;
        network.hosts.push_back(std::move(host));
        target = std::move(network);
        return true;
    }
    return false;
}

}  // namespace

extern const EngineDescription kMariadbEngine{
    "MariaDB", "mariadb://host[:port]", Claims, true, nullptr, "libwkorvo32_mariadb.so", "korvo_connect_mariadb",
};

}  // namespace korvo
