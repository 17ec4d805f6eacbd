// The ODBC engine as the front knows it: odbc:DSN names a data source,
// odbc: and a connection string (KEY=VALUE;...) names one directly; the
// target's uri is what follows odbc:.
#include "front/engine_table.h"
#include "front/server_name.h"

namespace korvo::odbc {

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

}  // namespace

// Of the profile only "Username" applies (as UID); "Port" is the data
// source's business.
extern const EngineDescription kDescription{"ODBC", "odbc:DSN|K=V;...", Claims};

}  // namespace korvo::odbc
