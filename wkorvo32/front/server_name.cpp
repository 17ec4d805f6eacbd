/*
 * Matches a typed server name to an engine by offering the trimmed name to each engine's claims
 * function in table order, the first to accept deciding both engine and target. The host, port and
 * path helpers are there for those functions to call. The parsers answer false to text that does
 * not fit instead of throwing, so a refusal can simply lead on to the next engine.
 */
#include "front/server_name.h"

#include <cstdlib>

namespace korvo {

namespace {

bool IsHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Checks characters only, not the address's shape; % admits a numeric zone, as in fe80::1%2.
bool IsIpv6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
           c == '.' || c == '%';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string ExpandHome(std::string_view path) {
    if (StartsWith(path, "~/")) {
        const char *home = std::getenv("HOME");
        // Dropping only the ~ keeps the slash: ~/a.db with HOME=/home/u gives /home/u/a.db.
        // Without HOME the path stays as typed.
        if (home != nullptr) return std::string(home) + std::string(path.substr(1));
    }
    return std::string(path);
}

bool ParseHostPort(std::string_view text, NetworkHost &target) {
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
        // Splitting at the first colon refuses an IPv6 address without brackets: ::1 has an empty
        // host, and fe80::1 leaves ":1" as its port.
        size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (host.empty()) return false;
        for (char c : host)
            if (!IsHostNameChar(c)) return false;
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    // The target is written only once everything has passed. Its port stays empty when none is
    // given, which lets DropRepeatedHosts fill it in.
    if (!rest.empty()) {
        if (rest[0] != ':' || !IsPortNumber(std::string(rest.substr(1)))) return false;
        target.port = std::string(rest.substr(1));
    }
    target.host = std::string(host);
    return true;
}

bool ParseHostList(std::string_view text, NetworkTarget &target) {
    // Gathered locally so that a bad entry, such as the empty one in "a,,b", leaves the target's
    // hosts untouched.
    std::vector<NetworkHost> hosts;
    for (;;) {
        size_t comma = text.find(',');
        NetworkHost host;
        if (!ParseHostPort(text.substr(0, comma), host)) return false;
        hosts.push_back(std::move(host));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    target.hosts = std::move(hosts);
    return true;
}

bool IsPortNumber(const std::string &text) {
    // Five digits at most keeps strtol from overflowing.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

std::string AcceptedForms() {
    std::string text = "server name must be ";
    auto engines = Engines();
    for (size_t i = 0; i < engines.size(); ++i) {
        if (i > 0) text += i + 1 == engines.size() ? " or " : ", ";
        text += engines[i].description->forms;
    }
    return text;
}

ClaimedName ClaimServerName(const std::string &typed) {
    std::string_view name = TrimBlanks(typed);
    ClaimedName claimed;
    for (const Engine &engine : Engines()) {
        // Fresh for each engine, so nothing a refusing one filled in carries over.
        Target target;
        if (!engine.description->claims(name, target)) continue;
        claimed.engine = &engine;
        claimed.target = std::move(target);
        return claimed;
    }
    Fail(AcceptedForms());
}

}  // namespace korvo
