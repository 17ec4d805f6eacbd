#include "front/server_name.h"

#include <cstdlib>
#include <string_view>

namespace korvo {

namespace {

const char kAcceptedForms[] =
    "server name must be sqlite:DIR, a directory path (/, ./, ../, ~/), host[:port], "
    "postgresql://... or mariadb://host[:port]";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string ExpandHome(std::string_view path) {
    if (StartsWith(path, "~/")) {
        const char *home = std::getenv("HOME");
        if (home != nullptr) return std::string(home) + std::string(path.substr(1));
    }
    return std::string(path);
}

bool IsHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool IsIpv6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
           c == '.' || c == '%';
}

// host, host:port, [v6] or [v6]:port.
bool ParseHostPort(std::string_view text, NetworkTarget &target) {
    std::string_view host;
    std::string_view rest;
    if (StartsWith(text, "[")) {
        size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        host = text.substr(1, close - 1);
        for (char c : host)
            if (!IsIpv6Char(c)) return false;
        rest = text.substr(close + 1);
    } else {
        size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (host.empty()) return false;
        for (char c : host)
            if (!IsHostNameChar(c)) return false;
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    if (!rest.empty()) {
        if (rest[0] != ':' || !IsPortNumber(std::string(rest.substr(1)))) return false;
        target.port = std::string(rest.substr(1));
    }
    target.host = std::string(host);
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool IsPortNumber(const std::string &text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

ServerName ParseServerName(const std::string &typed) {
    std::string_view name = TrimBlanks(typed);
    if (StartsWith(name, "sqlite:")) {
        std::string_view directory = name.substr(7);
        if (directory.empty()) Fail(kAcceptedForms);
        return SqliteTarget{ExpandHome(directory)};
    }
    if (StartsWith(name, "/") || StartsWith(name, "./") || StartsWith(name, "../") || StartsWith(name, "~/"))
        return SqliteTarget{ExpandHome(name)};
    if (StartsWith(name, "postgresql://") || StartsWith(name, "postgres://")) {
        PostgresName result;
        result.target.uri = std::string(name);
        return result;
    }
    for (std::string_view scheme : {std::string_view("mariadb://"), std::string_view("mysql://")}) {
        if (!StartsWith(name, scheme)) continue;
        std::string_view address = name.substr(scheme.size());
        if (!address.empty() && address.back() == '/') address.remove_suffix(1);
        MariadbName result;
        if (!ParseHostPort(address, result.target)) Fail(kAcceptedForms);
        return result;
    }
    PostgresName result;
    if (!ParseHostPort(name, result.target)) Fail(kAcceptedForms);
    return result;
}

}  // namespace korvo
