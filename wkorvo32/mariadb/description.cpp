// The MariaDB engine as the front knows it: mariadb:// or mysql://, an
// optional user[:password]@, and a host[:port], or several separated by
// commas.
#include "front/engine_table.h"
#include "engine_common/login.h"
#include "front/server_name.h"

namespace korvo::mariadb {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A URI's percent-encoding undone; false for a '%' without two hex digits.
bool Decode(std::string_view text, std::string &decoded) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        decoded += char(high * 16 + low);
        i += 2;
    }
    return true;
}

// "user@" or "user:password@" before the hosts, percent-encoded as in a
// URI.  The password is for this connection only.
bool TakeCredentials(std::string_view &address, NetworkTarget &network) {
    size_t at = address.rfind('@');
    if (at == std::string_view::npos) return true;
    std::string_view credentials = address.substr(0, at);
    address.remove_prefix(at + 1);
    size_t colon = credentials.find(':');
    if (!Decode(credentials.substr(0, colon), network.user) || network.user.empty()) return false;
    if (colon == std::string_view::npos) return true;
    std::string password;
    bool decoded = Decode(credentials.substr(colon + 1), password);
    auto secret = std::make_shared<Secret>();
    bool held = decoded && secret->Assign(password.data(), password.size());
    Wipe(password);
    if (!held) return false;
    network.password = std::move(secret);
    return true;
}

bool Claims(std::string_view name, Target &target) {
    for (std::string_view scheme : {std::string_view("mariadb://"), std::string_view("mysql://")}) {
        if (!StartsWith(name, scheme)) continue;
        std::string_view address = name.substr(scheme.size());
        if (!address.empty() && address.back() == '/') address.remove_suffix(1);
        NetworkTarget network;
        if (!TakeCredentials(address, network) || !ParseHostList(address, network)) return false;
        target = std::move(network);
        return true;
    }
    return false;
}

}  // namespace

extern const EngineDescription kDescription{"MariaDB", "mariadb://host[:port]", Claims};

}  // namespace korvo::mariadb
